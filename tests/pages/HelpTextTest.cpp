/*
 * Checks that the help manual loads from the data folder as rich text, that a missing manual is
 * reported by file name, and that the help window is centred but kept from leaving the screen's
 * top or left edge.
 */
#include "pages/HelpText.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace glidara {
namespace {

TEST(HelpText, TheDeliveredManualReadsWithHeadingsBoldAndLists) {
    const HelpText help = loadHelp(GLIDARA_DATA_DIR);
    ASSERT_TRUE(help.available()) << help.problem;
    EXPECT_EQ(helpMissing(GLIDARA_DATA_DIR), "");
    const std::string text = help.document.plainText();
    for (const char* topic : {"Getting started", "The program folder", "Provider.txt", "Soundings",
                              "glidara-cli", "SoundingURL.txt", "status grid"}) {
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
    }
    // A heading is taken to be a bold run whose halfPoints exceed 24, and a list is taken to be a
    // paragraph with a positive left indent.
    bool heading = false;
    bool indented = false;
    for (const RichParagraph& paragraph : help.document.paragraphs) {
        for (const RichRun& run : paragraph.runs) {
            heading = heading || (run.style.bold && run.style.halfPoints > 24);
        }
        indented = indented || paragraph.leftIndent > 0;
    }
    EXPECT_TRUE(heading);
    EXPECT_TRUE(indented) << "lists are indented";
}

TEST(HelpText, AMissingManualIsNamed) {
    test::TempFolder dir;
    const HelpText help = loadHelp(dir.path());
    EXPECT_FALSE(help.available());
    EXPECT_NE(help.problem.find("Dr Tarvels Help Detailed.rtf"), std::string::npos);
    EXPECT_EQ(helpMissing(dir.path()), help.problem);

    // The file is written in lower case and is still found, so the file name match ignores case.
    dir.write("dr tarvels help detailed.rtf", "{\\rtf1 Short help\\par}");
    const HelpText found = loadHelp(dir.path());
    ASSERT_TRUE(found.available());
    EXPECT_EQ(found.document.plainText(), "Short help");
}

TEST(HelpText, TheWindowIsCentredButNeverOffTheTopOrLeft) {
    // (1920-800)/2 = 560 and (1080-600)/2 = 240. A window wider than the screen is pinned at x 0
    // while y still centres to (768-700)/2 = 34, and a window larger in both directions sits at
    // 0,0.
    EXPECT_EQ(centredOnScreen(1920, 1080, 800, 600), (ScreenPosition{560, 240}));
    EXPECT_EQ(centredOnScreen(1024, 768, 1200, 700), (ScreenPosition{0, 34}));
    EXPECT_EQ(centredOnScreen(800, 600, 900, 900), (ScreenPosition{0, 0}));
}

}  // namespace
}  // namespace glidara
