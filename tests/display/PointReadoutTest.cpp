#include "display/PointReadout.h"

#include <gtest/gtest.h>

#include "display/ScaleEditor.h"
#include "forecast/ForecastDay.h"
#include "maps/GeoTransform.h"
#include "maps/ModelGrid.h"

namespace glidara {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// A 3 x 2 region grid at model columns 10..12 and rows 20..21, a tenth of a degree apart, on a
// picture of 1000 pixels per degree whose top-left corner is 40.5N 79.5W: grid point (j, i) lies
// at pixel (400 + 100 (j - 1), 500 - 100 (i - 1)).
struct PointReadoutTest : ::testing::Test {
    PointReadoutTest() {
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) {
                grid.at(10 + j, 20 + i, kPlaneLatitude) = static_cast<float>((40 + i * 0.1) * kDeg);
                grid.at(10 + j, 20 + i, kPlaneLongitude) =
                    static_cast<float>((-79.1 + j * 0.1) * kDeg);
            }
        }
        t.lonPerPixel = kDeg / 1000;
        t.latPerPixel = -kDeg / 1000;
        t.leftLon = -79.5 * kDeg;
        t.topLat = 40.5 * kDeg;
        t.rightLon = -78.5 * kDeg;
        t.bottomLat = 39.5 * kDeg;
        day.grid.resize(3, 2);
        day.nx = 3;
        day.ny = 2;
        for (int p : {1, 2, 6, 7}) {
            DownloadRecord& r = day.status.at(p, 7);
            r.setResult(FetchResult::Held);
            r.setValidZulu(18);
            r.setForecastPeriod(12);
            r.setFirstColumn(10);
            r.setFirstRow(20);
            for (int n = 0; n < 6; ++n) {
                day.grid.at(p, 7, n % 3 + 1, n / 3 + 1) = static_cast<std::int16_t>(p * 100 + n);
            }
        }
        request.transform = &t;
        request.grid = &grid;
        request.day = &day;
        request.parameter = 1;
        request.slot = 7;
        request.parameterShown = true;
        request.mapZuluOffset = -4;
    }

    ModelGrid grid;
    GeoTransform t;
    ForecastDay day;
    PlotRequest request;
};

TEST_F(PointReadoutTest, TheNearestGridPointGivesItsValuesPlaceAndTime) {
    const struct {
        double column, row;
        int modelX, modelY, value;
    } cases[] = {
        {400, 500, 10, 20, 100},  // on the first point
        {440, 460, 10, 20, 100},  // nearer the first than any other
        {460, 440, 11, 21, 104},  // nearer the point north-east of it
        {610, 390, 12, 21, 105},  // the last point
    };
    for (const auto& c : cases) {
        const auto r = readPoint(request, c.column, c.row);
        ASSERT_TRUE(r) << c.column << "," << c.row;
        EXPECT_EQ(r->modelX, c.modelX) << c.column << "," << c.row;
        EXPECT_EQ(r->modelY, c.modelY) << c.column << "," << c.row;
        EXPECT_EQ(r->shown.value, c.value) << c.column << "," << c.row;
    }
    const auto r = readPoint(request, 400, 500);
    EXPECT_EQ(r->shown.text, "100 fpm");
    EXPECT_NEAR(r->latitude, 40, 1e-4);
    EXPECT_NEAR(r->longitude, -79.1, 1e-4);
    EXPECT_EQ(r->windSpeed, 600);
    EXPECT_EQ(r->windDirection, 700);
    EXPECT_EQ(r->zuluHour, 18);
    EXPECT_EQ(r->localHour, 14);
    EXPECT_EQ(r->period, 12);
    EXPECT_FALSE(r->second);
    EXPECT_EQ(readoutLine(*r),
              "Thermal Strength 100 fpm   |   Wind 600 kt from 700\u00B0   |   40.000N 79.100W   "
              "|   X 10 Y 20   |   2:00p local, 18Z   |   12hr forecast");
}

TEST_F(PointReadoutTest, TheSecondValueLineIsReadWhenDrawn) {
    request.addedParameter = 2;
    const auto r = readPoint(request, 500, 400);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->second);
    EXPECT_EQ(r->second->text, "204 ftMSL");  // heights are held in whole feet
    EXPECT_NE(readoutLine(*r).find("BL Top 204 ftMSL"), std::string::npos);
    // A parameter not held at that time has no second value.
    request.addedParameter = 11;
    EXPECT_FALSE(readPoint(request, 500, 400)->second);
}

TEST_F(PointReadoutTest, NothingOffThePictureOffTheDataOrWithoutAField) {
    EXPECT_FALSE(readPoint(request, -5, 500));    // left of the picture
    EXPECT_FALSE(readPoint(request, 400, 1001));  // below it
    EXPECT_FALSE(readPoint(request, 100, 100));   // more than a grid spacing from every point
    request.slot = 8;                             // nothing held at 19Z
    EXPECT_FALSE(readPoint(request, 400, 500));
    request.slot = 7;
    request.parameterShown = false;
    EXPECT_FALSE(readPoint(request, 400, 500));
}

TEST_F(PointReadoutTest, ThePinnedPanelListsAllParametersAtThePoint) {
    const auto r = readPoint(request, 500, 400);
    ASSERT_TRUE(r);
    const auto values = pointParameters(request, *r);
    ASSERT_EQ(values.size(), 15u);
    EXPECT_EQ(values[0].name, "Thermal Strength");
    EXPECT_EQ(values[0].text, "104 fpm");
    EXPECT_EQ(values[5].text, "604 kt");
    EXPECT_EQ(values[6].text, "704 degTrue");
    EXPECT_EQ(values[10].name, "Cumulus Cloudbase");
    EXPECT_EQ(values[10].text, "");  // not held at this hour
}

TEST(HeldValueUnit, IsTheCatalogueUnitOfTheHeldValue) {
    const struct {
        int parameter;
        const char* unit;
    } cases[] = {{1, "fpm"}, {2, "ftMSL"}, {4, "ft"}, {6, "kt"}, {9, "%"}, {12, "J/kg"}, {0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(heldValueUnit(c.parameter), c.unit) << c.parameter;
    }
}

}  // namespace
}  // namespace glidara
