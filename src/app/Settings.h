#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/Units.h"

namespace glidara {

// Where the main window was and how big, in screen pixels.
struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The settings record kept in "program.ini". Field names follow the file's keys. The reader
// brings every number into its meaningful range (the ranges below); the commands that set a
// value prompt for it and check it.
struct Settings {
    std::string currentMap;        // "Current Map": the map's files share this name
    std::string currentDate;       // "Current Date": yymmdd
    int currentParameter = 1;      // "Current Parameter": 1..15
    int currentTime = 18;          // "Current Time": Zulu hour 0..23
    int minutesBefore = 30;        // "MinutesBefore": data count as due this long before, 0..1440
    std::int16_t scaleFactor = 0;  // "ScaleFactor": saved scale picture size, 1..200 %, 0 = unset
    int autoR = 0;                 // "AutoR": automatic retrieval, 0 off, -1 on
    int autoMin = 5;               // "AutoMin": automatic retrieval interval, 1..120 minutes
    std::string userid;            // "Userid": the provider account
    std::string password;          // "Password": never shown, logged or printed
    std::string soundModel = "RUC2";  // "SoundModel"
    std::int16_t zStartHour = 12;     // "ZStartHour": first Zulu hour of a sounding series, 0..23
    std::int16_t numHours = 12;       // "NumHours": hours in a sounding series, 1..24
    // "Window": the main window's place when it was last closed; none before the first close.
    std::optional<WindowPlace> window;
    // "VerticalSpeedUnit", "HeightUnit", "SpeedUnit", "DistanceUnit", "TemperatureUnit": the
    // units the pilot reads values in. Written only when they differ from the delivered ones,
    // so a file without them reads "As delivered"; an unknown unit reads as the delivered one.
    Units units;
};

}  // namespace glidara
