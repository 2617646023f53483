/*
 * Checks how a sounding web address is built. Placeholders in a template line are replaced from a
 * SoundingRequest, local time labels become Zulu hours with a day shift, degrees and epoch seconds
 * are formatted, and only http or https addresses with a host are accepted. The template is read
 * from the first line of SoundingURL.txt in a folder and is refused, with a problem text, when
 * that line is not a web address.
 */
#include "pages/SoundingUrl.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace glidara {
namespace {

// Holds every placeholder once, so each case shows all of the substitutions together.
const char* const kTemplate =
    "https://soundings.example/get?src={source}&date={year}-{month}-{day}&at={starthr}:{startmin}"
    "&n={hours}&p={latdec},{londec}&from={startsecs}&to={endsecs}";

// A request for 41.234 N 105.5 W on 14 June 2008 with the settings a first start writes.
SoundingRequest june14() {
    SoundingRequest r;
    r.latitude = 41.234f;
    r.longitude = -105.5f;
    r.year = 2008;
    r.month = 6;
    r.day = 14;
    return r;
}

// Without a chosen time the request uses 12Z and a 360-second window, for example 1213444800 to
// 1213445160. Months are written as three-letter names, and the comma between the coordinates is
// encoded as %2C.
TEST(SoundingUrl, TheTemplateIsFilledForEachKindOfRequest) {
    const struct {
        const char* name;
        const char* templateLine;
        SoundingRequest request;
        const char* url;
    } cases[] = {
        {"a template without placeholders is opened unchanged",
         "https://soundings.example/fixed?x=1", [] { return june14(); }(),
         "https://soundings.example/fixed?x=1"},
        {"no time chosen: 12Z, a window of 360 seconds", kTemplate, june14(),
         "https://soundings.example/get?src=RUC2&date=2008-Jun-14&at=12:0&n=1"
         "&p=41.234%2C-105.5&from=1213444800&to=1213445160"},
        {"a whole day of 18 hours from 12Z", kTemplate,
         [] {
             // Eighteen hours from 12Z: the start 1213444800 plus 18*3600 gives the end
             // 1213509600, and at shows 12:0 with unpadded minutes.
             SoundingRequest r = june14();
             r.time = ZuluHour{19, 0};  // the chosen time does not matter for a day
             r.wholeDay = true;
             r.options.numHours = 18;
             r.options.zStartHour = 12;
             return r;
         }(),
         "https://soundings.example/get?src=RUC2&date=2008-Jun-14&at=12:0&n=18"
         "&p=41.234%2C-105.5&from=1213444800&to=1213509600"},
        {"a chosen afternoon time", kTemplate,
         [] {
             // 2:00p at offset -5 is 19Z, seven hours after 12Z: 1213444800 + 25200 = 1213470000.
             SoundingRequest r = june14();
             r.time = soundingZuluHour("2:00p", -5);
             return r;
         }(),
         "https://soundings.example/get?src=RUC2&date=2008-Jun-14&at=19:0&n=1"
         "&p=41.234%2C-105.5&from=1213470000&to=1213470360"},
        {"a local evening time that is past midnight in Zulu time falls on the next day", kTemplate,
         [] {
             // 9:00p at -5 is 21+5 = 26, which is 2Z with a day shift of one, so the date and the
             // seconds move to the 15th.
             SoundingRequest r = june14();
             r.time = soundingZuluHour("9:00p", -5);
             return r;
         }(),
         "https://soundings.example/get?src=RUC2&date=2008-Jun-15&at=2:0&n=1"
         "&p=41.234%2C-105.5&from=1213495200&to=1213495560"},
        {"... and into the next month", kTemplate,
         [] {
             // From the 30th the same shift reaches July 1, and the seconds equal
             // zuluSeconds(2008, 6, 31, 2).
             SoundingRequest r = june14();
             r.day = 30;
             r.time = soundingZuluHour("9:00p", -5);
             return r;
         }(),
         "https://soundings.example/get?src=RUC2&date=2008-Jul-1&at=2:0&n=1"
         "&p=41.234%2C-105.5&from=1214877600&to=1214877960"},
        {"User txt left empty gives an empty source", kTemplate,
         [] {
             SoundingRequest r = june14();
             r.options.soundModel = "";
             return r;
         }(),
         "https://soundings.example/get?src=&date=2008-Jun-14&at=12:0&n=1"
         "&p=41.234%2C-105.5&from=1213444800&to=1213445160"},
        {"typed text cannot change the address: it is percent-encoded, placeholders included",
         "https://soundings.example/get?src={source}&n={hours}",
         [] {
             // Space, &, =, #, / and the braces are all encoded. The inserted {year} is not
             // expanded, so substitution does not rescan text it has already put in.
             SoundingRequest r = june14();
             r.options.soundModel = "my model&n=9#/{year}";
             return r;
         }(),
         "https://soundings.example/get?src=my%20model%26n%3D9%23%2F%7Byear%7D&n=1"},
        {"negative longitudes and latitudes, every occurrence, halves to even",
         "https://soundings.example/{latdec},{londec}/{latdec},{londec}",
         [] {
             // Thousandths are rounded half to even, so -1062.5 becomes -1062 and is written
             // -1.062. Both pairs of placeholders are replaced.
             SoundingRequest r = june14();
             r.latitude = -1.0625f;   // -1062.5 thousandths
             r.longitude = -0.0004f;  // rounds to 0, written without a sign
             return r;
         }(),
         "https://soundings.example/-1.062%2C0/-1.062%2C0"},
        {"a day of fewer than one hour still asks for one", kTemplate,
         [] {
             // n is raised to 1 while the end seconds equal the start, both at 0Z on the 14th.
             SoundingRequest r = june14();
             r.wholeDay = true;
             r.options.numHours = 0;
             r.options.zStartHour = 0;
             return r;
         }(),
         "https://soundings.example/get?src=RUC2&date=2008-Jun-14&at=0:0&n=1"
         "&p=41.234%2C-105.5&from=1213401600&to=1213401600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fillSoundingTemplate(c.templateLine, c.request), c.url) << c.name;
    }
}

TEST(SoundingUrl, TimeLabelsAreZuluHoursOfTheSelectedDate) {
    const struct {
        const char* label;
        int offset;
        std::optional<ZuluHour> zulu;
    } cases[] = {
        {"", -5, std::nullopt},          {"Noon", -5, ZuluHour{17, 0}},
        {"Midnight", 0, ZuluHour{0, 0}}, {"9:00a", -5, ZuluHour{14, 0}},
        {"7:00p", -5, ZuluHour{0, 1}},   {"10:00p", -8, ZuluHour{6, 1}},
        {"1:00a", 3, ZuluHour{22, -1}},
    };
    for (const auto& c : cases) {
        // The Zulu hour is the local hour minus the offset, wrapped into 0-23 with a day shift.
        // 7:00p at -5 is 24, so 0 on the next day; 1:00a at +3 is -2, so 22 on the day before.
        EXPECT_EQ(soundingZuluHour(c.label, c.offset), c.zulu) << c.label << " " << c.offset;
    }
    // An empty label is captioned as 12z, the hour used when no time is chosen.
    EXPECT_EQ(soundingCaption(""), "Sounding here for 12z");
    EXPECT_EQ(soundingCaption("2:00p"), "Sounding here for 2:00p");
}

TEST(SoundingUrl, DegreesAndSeconds) {
    // Up to three decimals are written, with trailing zeros dropped. 1.1875 is 1187.5 thousandths
    // and rounds to the even 1188.
    EXPECT_EQ(formatSoundingDegrees(41.234f), "41.234");
    EXPECT_EQ(formatSoundingDegrees(-105.5f), "-105.5");
    EXPECT_EQ(formatSoundingDegrees(40.0f), "40");
    EXPECT_EQ(formatSoundingDegrees(1.1875f), "1.188");
    EXPECT_EQ(formatSoundingDegrees(-0.25f), "-0.25");
    // Seconds count from the Unix epoch, and a day past the end of the month rolls into the next
    // month.
    EXPECT_EQ(zuluSeconds(1970, 1, 1, 0), 0);
    EXPECT_EQ(zuluSeconds(2008, 6, 14, 12), 1213444800);
    EXPECT_EQ(zuluSeconds(2008, 6, 31, 2), 1214877600) << "days carry into the next month";
}

TEST(SoundingUrl, OnlyWebAddressesAreTemplates) {
    const struct {
        const char* text;
        bool web;
    } cases[] = {
        {"https://soundings.example/{latdec},{londec}", true},
        {"HTTP://soundings.example", true},
        {"http://127.0.0.1:8642/sounding?p={latdec},{londec}", true},
        {"ftp://soundings.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///no-host", false},
        {"https://soundings.example/a b", false},
        {"https://soundings.example/\x01", false},
        {"soundings.example/get", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The scheme may be in any case. A missing or empty host, a space, a control character,
        // another scheme or no scheme at all is refused.
        EXPECT_EQ(isWebAddress(c.text), c.web) << c.text;
    }
}

TEST(SoundingUrl, TheTemplateFileIsReadOnceAndChecked) {
    test::TempFolder dir;
    SoundingTemplate missing = readSoundingTemplate(dir.path());
    EXPECT_FALSE(missing.available());
    EXPECT_NE(missing.problem.find("SoundingURL.txt"), std::string::npos);

    // The lower-case file is still found. The first line is trimmed of surrounding spaces and the
    // CRLF, and later lines are ignored.
    dir.write("soundingurl.txt", "  https://soundings.example/{latdec},{londec}  \r\nsecond\r\n");
    const SoundingTemplate found = readSoundingTemplate(dir.path());
    ASSERT_TRUE(found.available()) << found.problem;
    EXPECT_EQ(found.line, "https://soundings.example/{latdec},{londec}");

    // A first line that is not a web address is refused: the line is cleared, and the problem
    // names the file as spelled on disk and asks for http or https.
    dir.write("soundingurl.txt", "file:///home/pilot/{latdec}\r\n");
    const SoundingTemplate refused = readSoundingTemplate(dir.path());
    EXPECT_FALSE(refused.available());
    EXPECT_TRUE(refused.line.empty());
    EXPECT_NE(refused.problem.find("soundingurl.txt"), std::string::npos);
    EXPECT_NE(refused.problem.find("http or https"), std::string::npos);
}

TEST(SoundingUrl, TheDeliveredTemplateHoldsEveryPlaceholder) {
    const SoundingTemplate delivered = readSoundingTemplate(GLIDARA_DATA_DIR);
    ASSERT_TRUE(delivered.available()) << delivered.problem;
    // latdec and londec must sit together with a comma between them, the same form the coordinate
    // test cases use.
    for (const char* placeholder :
         {"{latdec},{londec}", "{hours}", "{startsecs}", "{endsecs}", "{source}", "{year}",
          "{month}", "{day}", "{starthr}", "{startmin}"}) {
        EXPECT_NE(delivered.line.find(placeholder), std::string::npos) << placeholder;
    }
}

}  // namespace
}  // namespace glidara
