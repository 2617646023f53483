/*
 * Runs new-map. Every option is first checked for presence, then parsed into NewMapAnswers and
 * validated, all before the picture is read. Only then is the program folder locked and makeNewMap
 * called to write the files, which are printed with the trimmed name as JSON. A missing option or
 * bad --wait gives the usage text and status 2. A refused answer, picture or map gives 1, with the
 * option to blame. A lock still held after the wait gives kBusyStatus.
 */
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/FolderLock.h"
#include "common/Text.h"
#include "display/qt/HeadlessGui.h"
#include "display/qt/PictureFile.h"
#include "maps/NewMap.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli new-map --home DIR --name NAME --picture FILE --top-left X,Y,LAT,LON "
    "--bottom-right X,Y,LAT,LON --circle KM --region CODE [--overwrite] [--wait SECONDS]\n";

// A whole text as one number; nullopt when anything else is in it.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    // Surrounding spaces are trimmed first, so " 12 " reads as 12, but from_chars takes no leading
    // '+', so "+12" is refused.
    const std::string trimmed = trim(text);
    Number value{};
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// "X,Y,LAT,LON": a picture pixel and its latitude and longitude in degrees.
std::optional<MapCorner> cornerOf(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    // Splits at every comma: "10,20,47.5,8.2" gives four items, while "10,20,47.5" gives three and
    // a trailing comma an empty fifth; both are refused by the count check.
    for (std::size_t comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', start)) {
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    items.push_back(text.substr(start));
    if (items.size() != 4) {
        return std::nullopt;
    }
    // Pixel coordinates must be integers while degrees may have a fraction, so "10.5,20,47,8" is
    // refused at x.
    const auto x = wholeNumber<int>(items[0]);
    const auto y = wholeNumber<int>(items[1]);
    const auto lat = wholeNumber<double>(items[2]);
    const auto lon = wholeNumber<double>(items[3]);
    if (!x || !y || !lat || !lon) {
        return std::nullopt;
    }
    return MapCorner{*x, *y, *lat, *lon};
}

// Turns the answer makeNewMap refused into the option to name; None and Files give nullptr, so
// refuse prints no option.
const char* optionOf(NewMapItem item) {
    switch (item) {
        case NewMapItem::Picture:
            return "--picture";
        case NewMapItem::TopLeft:
            return "--top-left";
        case NewMapItem::BottomRight:
        case NewMapItem::Corners:
            return "--bottom-right";
        case NewMapItem::Name:
        case NewMapItem::Existing:
            return "--name";
        case NewMapItem::Circle:
            return "--circle";
        case NewMapItem::Region:
            return "--region";
        case NewMapItem::None:
        case NewMapItem::Files:
            break;
    }
    return nullptr;
}

// Prints "new-map: OPTION: message", leaving out the option part when it is null, and returns 1
// for the caller to return directly.
int refuse(std::ostream& err, const char* option, const std::string& message) {
    err << "new-map: ";
    if (option != nullptr) {
        err << option << ": ";
    }
    err << message << '\n';
    return 1;
}

// The answers the options give; the status to end with after a refusal was told, else 0.
int readAnswers(const std::vector<std::string>& args, NewMapAnswers& answers, std::ostream& err) {
    // These are dereferenced unchecked; runNewMap has already refused a run that lacks any of
    // them.
    answers.name = *optionValue(args, "--name");
    answers.region = *optionValue(args, "--region");
    const auto tl = cornerOf(*optionValue(args, "--top-left"));
    if (!tl) {
        return refuse(err, "--top-left", "give the corner as X,Y,LAT,LON");
    }
    const auto br = cornerOf(*optionValue(args, "--bottom-right"));
    if (!br) {
        return refuse(err, "--bottom-right", "give the corner as X,Y,LAT,LON");
    }
    const auto km = wholeNumber<double>(*optionValue(args, "--circle"));
    if (!km) {
        return refuse(err, "--circle", "give the circle diameter in km as a number");
    }
    // The corners and circle are stored only after all three parses succeeded.
    answers.topLeft = *tl;
    answers.bottomRight = *br;
    answers.circleDiameterKm = *km;
    return 0;
}

// The answers are checked before the picture is read: a refusal costs nothing.
int checkAnswers(const NewMapAnswers& answers, const std::filesystem::path& home, bool overwrite,
                 std::ostream& err) {
    // Every check is evaluated as the array is built, but only the first failure, in this order,
    // is reported; each corner is checked alone before the two are checked together.
    const struct {
        const char* option;
        Status status;
    } checks[] = {
        {"--name", checkMapName(answers.name)},
        {"--top-left", checkCornerCoordinates(answers.topLeft)},
        {"--bottom-right", checkCornerCoordinates(answers.bottomRight)},
        {"--bottom-right", checkCorners(answers.topLeft, answers.bottomRight)},
        {"--circle", checkCircleDiameter(answers.circleDiameterKm)},
        {"--region", checkRegion(answers.region)},
    };
    for (const auto& check : checks) {
        if (!check.status.ok()) {
            return refuse(err, check.option, check.status.message());
        }
    }
    // The name is trimmed here as in the result, so " Alps " meets an existing "Alps".
    if (!overwrite && mapExists(home, trim(answers.name))) {
        return refuse(err, "--name",
                      "A map already exists by the name \"" + trim(answers.name) +
                          "\"; give --overwrite to replace it.");
    }
    return 0;
}

}  // namespace

int runNewMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto pictureFile = optionValue(args, "--picture");
    const bool overwrite = hasSwitch(args, "--overwrite");
    // Without --wait the lock wait is kNewMapLockWait, cut to whole seconds by duration_cast.
    const std::optional<std::chrono::seconds> wait =
        waitArgument(args, std::chrono::duration_cast<std::chrono::seconds>(kNewMapLockWait));
    if (!wait) {
        err << kUsage;
        return 2;
    }
    for (const char* option :
         {"--name", "--picture", "--top-left", "--bottom-right", "--circle", "--region"}) {
        if (!optionValue(args, option)) {
            err << kUsage;
            return 2;
        }
    }
    NewMapAnswers answers;
    if (const int refused = readAnswers(args, answers, err)) {
        return refused;
    }
    if (const int refused = checkAnswers(answers, home, overwrite, err)) {
        return refused;
    }

    ensureHeadlessGui();
    RgbPicture picture;
    if (const Status read = readPictureFile(*pictureFile, picture); !read.ok()) {
        return refuse(err, "--picture", read.message());
    }
    // The lock is taken only after the checks and the picture read, so a refused run never waits
    // for it.
    const Result<FolderLock> lock = FolderLock::acquire(home, *wait);
    if (!lock.ok()) {
        err << "new-map: " << lock.status().message() << '\n';
        // A Refused lock status is reported as busy so it can be retried later; any other lock
        // failure gives 1.
        return lock.status().kind() == StatusKind::Refused ? kBusyStatus : 1;
    }
    const NewMapResult made =
        makeNewMap(home, std::move(picture), answers, newMapBase(), overwrite);
    if (!made.status.ok()) {
        return refuse(err, optionOf(made.refused), made.status.message());
    }
    nlohmann::ordered_json result;
    result["map"] = trim(answers.name);
    result["files"] = nlohmann::ordered_json::array();
    for (const auto& file : made.files) {
        result["files"].push_back(file.string());
    }
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace glidara::cli
