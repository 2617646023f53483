/*
 * Checks how task text made of turnpoint-number and radius pairs is read against a turnpoint
 * table, and how editTask uses dialogs and the Task.txt file. evaluateTask gives validity, items,
 * legs in km and a centre distance in miles, which centerDistanceText formats. editTask offers the
 * stored task as the default answer and asks until an answer is valid, cancelled or emptied. It
 * then writes the accepted text back with CR LF. The fixture joins a temporary folder, scripted
 * answers and the shared five-point table.
 */
#include "display/Task.h"

#include <gtest/gtest.h>

#include <numbers>

#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "maps/GreatCircle.h"

namespace glidara {
namespace {

constexpr double kRad = std::numbers::pi / 180;
// Dividing a ground distance by this and multiplying by kRad gives radians of latitude, so points
// moved only north give exact leg lengths.
constexpr double kKmPerDegree = 111.195;

// Turnpoint 1 at 40 N 77 W; 2 twenty miles north of it; 3 ten miles north of 2; 4 with no
// position; 14.3 at 1's place.
TurnpointTable table() {
    // Point 2 lies one such step north of point 1 and point 3 half a step more, so legs 1–2 and
    // 2–3 are 20 and 10 miles.
    const double twentyMiles = kmFromMiles(20) / kKmPerDegree * kRad;
    TurnpointTable t;
    t.filePresent = true;
    t.points = {
        {1, 40 * kRad, -77 * kRad, 0, "TH", "HOME"},
        {2, 40 * kRad + twentyMiles, -77 * kRad, 0, "T", "NORTH"},
        {3, 40 * kRad + 1.5 * twentyMiles, -77 * kRad, 0, "T", "FURTHER"},
        {4, std::nullopt, std::nullopt, 0, "T", "NOWHERE"},
        {14.3, 40 * kRad, -77 * kRad, 0, "T", "DECIMAL"},
    };
    // An index into points, not a turnpoint number; home is the first entry.
    t.home = 0;
    return t;
}

TEST(Task, ValidityAndCentreDistance) {
    // Expected distances are the leg sum less the first and last radii: "1-5,2-1" is 20 − 5 − 1 =
    // 14, and "1-2.5,3-0.5" is 30 − 2.5 − 0.5 = 27. Items are counted for invalid text too: one
    // trailing comma adds none, but an empty field inside or in front still counts, so ",,1-5,2-1"
    // has four.
    const struct {
        const char* text;
        bool valid;
        std::size_t items;
        double distance;  // miles, valid tasks only
    } cases[] = {
        {"1-5,2-1", true, 2, 14},
        {"1-5,2-1,", true, 2, 14},
        {"1-0,2-0,1-0", true, 3, 40},
        {"1-5,1-1,2-1", true, 3, 14},  // two items on one point add nothing
        {"2,3", true, 2, 10},          // no "-": radius 0
        {"1-2.5,3-0.5", true, 2, 27},
        {"14.3-1,2-1", true, 2, 18},
        {"1-5,,3-1", false, 3, 0},
        {",,1-5,2-1", false, 4, 0},
        {"1-5,tdt,2-1", false, 3, 0},
        {"1-5,2-1,99-1", false, 3, 0},  // no turnpoint 99
        {"1-5,4-1", false, 2, 0},       // turnpoint 4 has no position
        {"1-5", false, 1, 0},
        {"1-5,", false, 1, 0},
        {"", false, 1, 0},
        {"x-5,2-1", false, 2, 0},
    };
    const TurnpointTable t = table();
    for (const auto& c : cases) {
        const Task task = evaluateTask(c.text, t);
        EXPECT_EQ(task.valid, c.valid) << c.text;
        EXPECT_EQ(task.items.size(), c.items) << c.text;
        if (c.valid) {
            EXPECT_NEAR(task.centerDistance, c.distance, 1e-9) << c.text;
            // One leg between each pair of neighbouring items; an invalid task keeps no legs at
            // all.
            EXPECT_EQ(task.legsKm.size(), c.items - 1) << c.text;
        } else {
            EXPECT_TRUE(task.legsKm.empty()) << c.text;
        }
    }
    const Task task = evaluateTask("1-5,2-1", t);
    EXPECT_EQ(task.items[0].number, 1);
    EXPECT_EQ(task.items[0].radius, 5);
    EXPECT_EQ(task.items[1].radius, 1);
    // Items take the turnpoint's position, in radians, from the table.
    EXPECT_NEAR(task.items[1].lat, *t.points[1].lat, 1e-15);
    // Legs are kept in km even though radii and the centre distance are in miles.
    EXPECT_NEAR(task.legsKm[0], kmFromMiles(20), 1e-9);
}

TEST(Task, CentreDistanceText) {
    // Whole results end in a bare point ("14."), a leading zero is dropped (".5", "-.5"), 0.04
    // rounds to "." and 9.96 carries to "10.".
    const struct {
        double miles;
        const char* text;
    } cases[] = {
        {14, "14."},    {14.26, "14.3"}, {14.04, "14."},    {0.5, ".5"},
        {0, "."},       {0.04, "."},     {123.46, "123.5"}, {1000.0, "1000."},
        {-3.2, "-3.2"}, {-0.5, "-.5"},   {9.96, "10."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centerDistanceText(c.miles), c.text) << c.miles;
    }
}

struct TaskEditTest : ::testing::Test {
    // Reads the file back exactly, line ending included, so the checks see what editTask wrote.
    std::string taskFile() { return folder.read("Task.txt"); }

    test::TempFolder folder;
    ScriptedDialogs dialogs;
    // Each fixture gets its own copy of the five-point table.
    TurnpointTable turnpoints = table();
};

TEST_F(TaskEditTest, AsksUntilTheTaskIsValidAndWritesTheValidTask) {
    // The stored task, without its CR LF, becomes the first prompt's default answer.
    folder.write("Task.txt", "3-1,2-2\r\n");
    dialogs.answer("1-5,,3-1");
    dialogs.answer("1-5,2-1");
    // The first answer is refused by message, and the prompt returns with the refused text as
    // default; only the second, valid answer is written.
    const auto task = editTask(folder.path(), turnpoints, dialogs);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->valid);
    EXPECT_EQ(task->text, "1-5,2-1");
    EXPECT_EQ(taskFile(), "1-5,2-1\r\n");
    const auto& shown = dialogs.shown();
    // Three dialogs: the prompt, the refusal, the repeated prompt.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text,
              "Enter the task (TP#-Rad,TP#-Rad,...)\r\n\r\ne.g. 1-5,23-10,27-20,3-1\r\n\r\n"
              "The radius is in miles");
    EXPECT_EQ(shown[0].defaultAnswer, "3-1,2-2");
    EXPECT_EQ(shown[1].text, "1-5,,3-1 is not a valid task");
    EXPECT_EQ(shown[2].defaultAnswer, "1-5,,3-1");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(TaskEditTest, CancellingAfterAnInvalidTaskKeepsThePreviousTask) {
    folder.write("Task.txt", "1-5,2-1\r\n");
    dialogs.answer("1-5,99-1");
    // Cancelling after a refusal returns nothing and leaves the file as it was.
    dialogs.answer(std::nullopt);
    EXPECT_FALSE(editTask(folder.path(), turnpoints, dialogs));
    EXPECT_EQ(taskFile(), "1-5,2-1\r\n");
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"1-5,99-1 is not a valid task"});
}

TEST_F(TaskEditTest, AnEmptyAnswerOffersToDeleteTheTask) {
    folder.write("Task.txt", "1-5,2-1\r\n");
    dialogs.answer("");
    // An empty answer leads to a yes/no question; answering no changes nothing.
    dialogs.answerYesNo(false);
    EXPECT_FALSE(editTask(folder.path(), turnpoints, dialogs));
    EXPECT_EQ(taskFile(), "1-5,2-1\r\n");
    EXPECT_EQ(dialogs.shown().back().text, "Shall I delete the current task?");

    dialogs.answer("");
    // Answering yes stores an empty line and returns an invalid task with empty text, without any
    // message.
    dialogs.answerYesNo(true);
    const auto task = editTask(folder.path(), turnpoints, dialogs);
    ASSERT_TRUE(task);
    EXPECT_FALSE(task->valid);
    EXPECT_EQ(task->text, "");
    EXPECT_EQ(taskFile(), "\r\n");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(TaskEditTest, WithoutTurnpointsNoTaskIsValid) {
    dialogs.answer("1-5,2-1");
    dialogs.answer(std::nullopt);
    // An empty table turns any task down.
    EXPECT_FALSE(editTask(folder.path(), TurnpointTable(), dialogs));
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"1-5,2-1 is not a valid task"});
}

}  // namespace
}  // namespace glidara
