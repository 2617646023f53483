#include "app/SettingsFile.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace fs = std::filesystem;

std::vector<std::string> formatSettings(const Settings& s) {
    return {
        "Current Map = " + s.currentMap + "   'map file name .bmp file without extension",
        "Current Date = " + s.currentDate + "   'date in yymmdd",
        "Current Parameter = " + std::to_string(s.currentParameter) + "   ' 1 to 14",
        "Current Time = " + std::to_string(s.currentTime) + "   ' 0 to 23 zulu",
        "MinutesBefore = " + std::to_string(s.minutesBefore),
        "ScaleFactor = " + std::to_string(s.scaleFactor),
        "AutoR = " + std::to_string(s.autoR),
        "AutoMin = " + std::to_string(s.autoMin),
        "Userid = " + s.userid,
        "Password = " + s.password,
        "SoundModel = " + s.soundModel,
        "ZStartHour = " + std::to_string(s.zStartHour),
        "NumHours = " + std::to_string(s.numHours),
    };
}

void applySettingsLine(Settings& s, std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string key = trim(line.substr(0, equals));
    const std::string_view rawValue = line.substr(equals + 1);
    const std::string text = trim(rawValue.substr(0, rawValue.find('\'')));
    const double number = readNumber(rawValue);

    if (key == "Current Map") {
        s.currentMap = text;
    } else if (key == "Current Date") {
        s.currentDate = text;
    } else if (key == "Userid") {
        s.userid = text;
    } else if (key == "Password") {
        s.password = text;
    } else if (key == "SoundModel") {
        s.soundModel = text;
    } else if (key == "Current Parameter") {
        s.currentParameter = roundToInt32(number);
    } else if (key == "Current Time") {
        s.currentTime = roundToInt32(number);
    } else if (key == "MinutesBefore") {
        s.minutesBefore = roundToInt32(number);
    } else if (key == "AutoR") {
        s.autoR = roundToInt32(number);
    } else if (key == "AutoMin") {
        s.autoMin = roundToInt32(number);
    } else if (key == "ScaleFactor") {
        s.scaleFactor = roundToInt16(number);
    } else if (key == "ZStartHour") {
        s.zStartHour = roundToInt16(number);
    } else if (key == "NumHours") {
        s.numHours = roundToInt16(number);
    }
}

Status SaveSettings(const fs::path& programFolder, const Settings& settings) {
    return writeTextLines(findNoCase(programFolder, kSettingsFileName), formatSettings(settings),
                          FileAccess::OwnerOnly);
}

namespace {

void saveOrTell(const fs::path& programFolder, const Settings& settings, Dialogs& dialogs) {
    const Status status = SaveSettings(programFolder, settings);
    if (!status.ok()) {
        dialogs.message(status.message());
    }
}

}  // namespace

LoadSettingsResult LoadSettings(const fs::path& programFolder, Settings& settings, Dialogs& dialogs,
                                const Clock& clock) {
    bool write = false;
    const auto lines = readTextLines(findNoCase(programFolder, kSettingsFileName));
    if (!lines) {
        const auto maps = listFiles(programFolder, "*.bmp");
        if (maps.empty()) {
            dialogs.message("No map files, please put a map in the Glidara directory");
            return LoadSettingsResult::NoMap;
        }
        settings = Settings{};
        settings.currentMap = maps.front().substr(0, maps.front().size() - 4);
        settings.currentDate = clock.local().yymmdd();
        write = true;
    } else {
        for (const auto& line : *lines) {
            applySettingsLine(settings, line);
        }
    }
    if (settings.userid.empty()) {
        settings.userid = dialogs.ask("What is your Dr Tarvel User ID?").value_or("");
        write = true;
    }
    if (settings.password.empty()) {
        settings.password = dialogs.askSecret("What is your Dr Tarvel Password?").value_or("");
        write = true;
    }
    if (settings.soundModel.empty()) {
        settings.soundModel = "RUC2";
        settings.zStartHour = 12;
        settings.numHours = 12;
        write = true;
    }
    if (write) {
        saveOrTell(programFolder, settings, dialogs);
    }
    return LoadSettingsResult::Loaded;
}

void DrTarvel(const fs::path& programFolder, Settings& settings, Dialogs& dialogs) {
    const auto user =
        dialogs.ask("Please input your Dr. Tarvel User name. (case sensitive)", settings.userid);
    if (user && !trim(*user).empty()) {
        settings.userid = trim(*user);
        saveOrTell(programFolder, settings, dialogs);
    }
    const std::string mask(settings.password.size(), '*');
    const auto password =
        dialogs.askSecret("Please input your Dr. Tarvel Password. (case sensitive)", mask);
    if (password && !trim(*password).empty() && password->find('*') == std::string::npos) {
        settings.password = trim(*password);
        saveOrTell(programFolder, settings, dialogs);
    }
}

}  // namespace glidara
