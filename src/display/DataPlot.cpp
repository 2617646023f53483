/*
 * Draws forecast data over a map picture on a canvas. replot finds the range of the current
 * parameter over the visible grid points, prepares the colour scale from it, restores the base
 * picture, repeats any kept dot and thermal overlays and then draws the field. draw is the common
 * path for the three modes: it sets the font, walks the region's grid points whose circle reaches
 * the picture and draws point details, terrain cells or coloured circles with their values, then
 * masks the picture outside the capture edges. keptDots_ and keptThermals_ keep the requests
 * replot repeats, and thermals_ keeps the rows read by plotThermals.
 */
#include "display/DataPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "display/Canvas.h"
#include "display/PlotRules.h"
#include "display/ScaleSchemes.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "maps/GeoTransform.h"
#include "maps/ModelGrid.h"

namespace glidara {

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180 / kPi;

PictureEdges pictureEdges(const GeoTransform& t) {
    return {t.topLat, t.bottomLat, t.leftLon, t.rightLon};
}

PictureEdges visibleEdges(const GeoTransform& t) {
    return {t.visibleTopLat, t.visibleBottomLat, t.visibleLeftLon, t.visibleRightLon};
}

// Up to four decimals, without trailing zeros: "-77.6123", "40.5".
std::string shortDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    // A small negative value such as -0.00001 prints as "-0.0000" and trims to "-0", shown as "0".
    return s == "-0" ? "0" : s;
}

}  // namespace

std::optional<RegionGrid> regionGrid(const ForecastDay& day, int parameter, int slot) {
    // Parameters and slots count from 1.
    if (parameter < 1 || parameter > kParameterCount || slot < 1 || slot > kTimeSlots) {
        return std::nullopt;
    }
    const DownloadRecord& record = day.status.at(parameter, slot);
    const RegionGrid g{record.firstColumn(), record.firstRow(), day.nx, day.ny};
    // The region's first column and row come from the download record and its size from the day.
    // It is refused when the record is not held, the size is empty or larger than the day's grid,
    // or the region leaves the model grid: x0 5 with nx 10 ends at column 14, which must not pass
    // kGridColumns.
    if (!record.held() || g.nx < 1 || g.ny < 1 || g.nx > day.grid.nx() || g.ny > day.grid.ny() ||
        g.x0 < 1 || g.y0 < 1 || g.x0 + g.nx - 1 > kGridColumns || g.y0 + g.ny - 1 > kGridRows) {
        return std::nullopt;
    }
    return g;
}

std::string DataPlot::replot(const PlotRequest& request) {
    if (!request.parameterShown) {
        // A hidden parameter leaves the canvas as it is and returns no period text.
        return {};
    }
    const GeoTransform& t = *request.transform;
    const int period = request.day->status.at(request.parameter, request.slot).forecastPeriod();
    // The range starts inverted, so with no grid point inside the window the minimum stays above
    // the maximum and goes to prepareScale that way.
    dataMin_ = 1000000;
    dataMax_ = -100000;
    if (const auto g = regionGrid(*request.day, request.parameter, request.slot)) {
        const PictureEdges window = visibleEdges(t);
        for (int i = 1; i <= g->ny; ++i) {
            for (int j = 1; j <= g->nx; ++j) {
                // The model grid is indexed by model column and row, the day's grid by the
                // region's own j and i.
                const double lat = request.grid->at(g->x0 + j - 1, g->y0 + i - 1, kPlaneLatitude);
                const double lon = request.grid->at(g->x0 + j - 1, g->y0 + i - 1, kPlaneLongitude);
                // Only points that withinEdges accepts for the visible edges and circle radius
                // count, so the scale fits what is on screen.
                if (withinEdges(lat, lon, window, t.circleRadiusUnits)) {
                    const double v = request.day->grid.at(request.parameter, request.slot, j, i);
                    dataMin_ = std::min(dataMin_, v);
                    dataMax_ = std::max(dataMax_, v);
                }
            }
        }
    }
    // The scale must be ready before drawing, since circleColor reads it; the picture is restored
    // first so earlier drawing goes, then the kept overlays and the field go on top.
    schemes_.prepareScale(dataMin_, dataMax_);
    canvas_.restorePicture();
    drawKept();
    plotField(request);
    // A forecast period of 6 gives "6hr".
    return std::to_string(period) + "hr";
}

void DataPlot::clearDrawing() {
    canvas_.restorePicture();
    // Forgetting the kept requests keeps replot from drawing them again.
    keptDots_.reset();
    keptThermals_.reset();
}

void DataPlot::drawKept() {
    if (keptDots_) {
        draw(*keptDots_, Mode::Dots);
    }
    if (keptThermals_) {
        draw(*keptThermals_, Mode::Thermals);
    }
}

void DataPlot::plotField(const PlotRequest& request) {
    draw(request, Mode::Data);
}

void DataPlot::plotDots(const PlotRequest& request) {
    // Everything drawn before is cleared, including kept thermals, so only this overlay remains.
    clearDrawing();
    draw(request, Mode::Dots);
    // A hidden parameter draws nothing, so there is nothing to keep.
    if (request.parameterShown) {
        keptDots_ = request;
    }
}

Status DataPlot::plotThermals(const PlotRequest& request, const std::filesystem::path& file) {
    const auto lines = readTextLines(file);
    if (!lines) {
        return Status::ioError("Could not read the thermal list \"" + file.string() + "\"");
    }
    // The first line is a header, so the limit is kMaxThermals rows plus one.
    if (lines->size() > static_cast<std::size_t>(kMaxThermals) + 1) {
        return Status::refused("The thermal list \"" + file.string() + "\" has more than " +
                               std::to_string(kMaxThermals) + " rows; nothing was drawn");
    }
    // The old list is replaced only after the file was read and passed the size check; a refused
    // file keeps it.
    thermals_.clear();
    for (std::size_t n = 1; n < lines->size(); ++n) {
        ThermalRow row{};
        std::string_view rest = (*lines)[n];
        // Each field takes text up to the next tab; once the tabs run out the remaining fields are
        // read from empty text. Field 0 picks the colour, 3 and 4 are latitude and longitude in
        // degrees.
        for (float& field : row) {
            const auto tab = rest.find('\t');
            field = static_cast<float>(readNumber(rest.substr(0, tab)));
            rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
        }
        thermals_.push_back(row);
    }
    draw(request, Mode::Thermals);
    keptThermals_ = request;
    return Status::success();
}

void DataPlot::mask(const GeoTransform& t) {
    const PictureEdges capture{t.captureTopLat, t.captureBottomLat, t.captureLeftLon,
                               t.captureRightLon};
    for (const GeoRect& r : maskRectangles(pictureEdges(t), capture)) {
        // Each rectangle maskRectangles returns for the picture and capture edges is turned into
        // pixel columns and rows and filled white.
        canvas_.fillRect(t.column(r.x1), t.row(r.y1), t.column(r.x2), t.row(r.y2), kWhite);
    }
}

void DataPlot::draw(const PlotRequest& request, Mode mode) {
    // Thermals are drawn even when the parameter is hidden.
    if (!request.parameterShown && mode != Mode::Thermals) {
        return;
    }
    const GeoTransform& t = *request.transform;
    // The dots rendering leaves the type bold or regular as it was.
    canvas_.setFont(mode == Mode::Dots ? FontSpec{"arial", 5.5, canvas_.font().bold}
                                       : FontSpec{"arial", request.dataFontSize, false});
    if (mode == Mode::Thermals) {
        drawThermals(t);
        mask(t);
        return;
    }
    const auto g = regionGrid(*request.day, request.parameter, request.slot);
    if (g) {
        const int added = request.addedParameter;
        // A second value is printed under each value only for a different, valid parameter held
        // for the same slot.
        const bool secondLine = added >= 1 && added <= kParameterCount &&
                                added != request.parameter &&
                                request.day->status.at(added, request.slot).held();
        // Shared across all points of one draw, so one non-zero direction makes later zero
        // directions drawn too.
        bool directionSeen = false;
        // Every grid point of the region whose circle reaches onto the picture, row by row; a
        // circle at the edge is clipped there.
        const double radius = t.circleRadiusUnits / t.lonPerPixel;
        const double width = t.column(t.rightLon);
        const double height = t.row(t.bottomLat);
        // x and y index the model grid, j and i the day's grid. The walk visits the points in the
        // same order every time, which the opacity path relies on when it calls it three times.
        auto eachPoint = [&](auto&& drawPoint) {
            for (int i = 1; i <= g->ny; ++i) {
                for (int j = 1; j <= g->nx; ++j) {
                    const int x = g->x0 + j - 1;
                    const int y = g->y0 + i - 1;
                    const double lat = request.grid->at(x, y, kPlaneLatitude);
                    const double lon = request.grid->at(x, y, kPlaneLongitude);
                    if (circleReachesPicture(t.column(lon), t.row(lat), radius, width, height)) {
                        drawPoint(x, y, j, i, lat, lon);
                    }
                }
            }
        };
        if (mode == Mode::Dots) {
            eachPoint([&](int x, int y, int j, int i, double lat, double lon) {
                drawDots(request, x, y, j, i, lat, lon);
            });
        } else if (request.terrain) {
            eachPoint([&](int x, int y, int, int, double lat, double lon) {
                drawTerrain(request, x, y, lat, lon);
            });
        } else if (request.opacity < 1) {
            // The circles go into one layer laid over the map at the opacity, so that the map
            // shows through and overlapping circles do not darken each other. The values are
            // printed over it at full strength, each in the colour that stands out from what
            // lies under it: its circle mixed with the map at the circle's centre.
            std::vector<Rgb> under;
            // The colours are sampled at each rounded centre before the layer, so they are the map
            // without circles.
            eachPoint([&](int, int, int, int, double lat, double lon) {
                under.push_back(canvas_.pixel(static_cast<int>(std::lround(t.column(lon))),
                                              static_cast<int>(std::lround(t.row(lat)))));
            });
            canvas_.beginLayer(request.opacity);
            eachPoint([&](int, int, int j, int i, double lat, double lon) {
                drawCircle(request, j, i, lat, lon);
            });
            canvas_.endLayer();
            std::size_t n = 0;
            eachPoint([&](int, int, int j, int i, double lat, double lon) {
                // n follows the same order as the sampling pass, so each point gets its own map
                // colour.
                const Rgb shown = blend(circleColor(request, j, i), under[n++], request.opacity);
                drawValueText(request, j, i, lat, lon, secondLine, directionSeen,
                              contrastingTextColor(shown));
            });
        } else {
            // Each value in the colour that stands out from its circle: white on a dark blue.
            eachPoint([&](int, int, int j, int i, double lat, double lon) {
                const Rgb circle = drawCircle(request, j, i, lat, lon);
                drawValueText(request, j, i, lat, lon, secondLine, directionSeen,
                              contrastingTextColor(circle));
            });
        }
    }
    // The mask comes last so nothing drawn stays outside the capture edges.
    mask(t);
}

void DataPlot::centredText(const GeoTransform& t, double lat, double lon, const std::string& text,
                           double linesAbove, Rgb color) {
    const TextExtent size = canvas_.measureText(text);
    // Centred across; linesAbove text heights move it up, negative values move it down.
    canvas_.drawText(t.column(lon) - size.width / 2, t.row(lat) - size.height * linesAbove, text,
                     color);
}

Rgb DataPlot::circleColor(const PlotRequest& request, int j, int i) const {
    const double v = request.day->grid.at(request.parameter, request.slot, j, i);
    // Values the scale gives no colour come out black.
    return schemes_.colorOf(v).value_or(kBlack);
}

Rgb DataPlot::drawCircle(const PlotRequest& request, int j, int i, double lat, double lon) {
    const GeoTransform& t = *request.transform;
    const Rgb color = circleColor(request, j, i);
    canvas_.fillCircle(t.column(lon), t.row(lat), t.circleRadiusUnits / t.lonPerPixel, color,
                       color);
    return color;
}

void DataPlot::drawValueText(const PlotRequest& request, int j, int i, double lat, double lon,
                             bool secondLine, bool& directionSeen, Rgb textColor) {
    const GeoTransform& t = *request.transform;
    const int p = request.parameter;
    const double r = t.circleRadiusUnits;
    const double radius = r / t.lonPerPixel;
    const double v = request.day->grid.at(p, request.slot, j, i);

    // With a second line under it the value moves up to 0.9 lines, leaving room for the other at
    // 0.1; wind speed never gets one, since its direction is shown as dots.
    const double linesAbove = (secondLine && p != Parameter::WindSpeed) ? 0.9 : 0.5;
    canvas_.setFont(FontSpec{"arial", request.dataFontSize, true});
    centredText(t, lat, lon, displayValue(p, v, request.units), linesAbove, textColor);

    if (p == Parameter::WindSpeed) {
        const float d =
            static_cast<float>(request.day->grid.at(Parameter::WindDirection, request.slot, j, i)) *
            static_cast<float>(kPi / 180);
        if (d == 0 && !directionSeen) {
            return;  // a set whose directions are all 0 carries no direction
        }
        directionSeen = true;
        // Dots sit 0.6 of the radius from the centre: the small one towards the direction, the
        // larger one opposite. At 90 degrees s is 0.6r and c is 0, so the small dot is east and
        // the larger west.
        const double s = std::sin(d) * 0.6 * r;
        const double c = std::cos(d) * 0.6 * r;
        canvas_.fillCircle(t.column(lon + s), t.row(lat + c), 0.1 * radius, kBlack, kBlack);
        canvas_.fillCircle(t.column(lon - s), t.row(lat - c), 0.2 * radius, kBlack, kBlack);
    } else if (secondLine) {
        const int added = request.addedParameter;
        canvas_.setFont(FontSpec{"arial", request.dataFontSize, false});
        centredText(
            t, lat, lon,
            displayValue(added, request.day->grid.at(added, request.slot, j, i), request.units),
            0.1, textColor);
    }
}

void DataPlot::drawDots(const PlotRequest& request, int x, int y, int j, int i, double lat,
                        double lon) {
    const GeoTransform& t = *request.transform;
    // A white disc with a tiny red centre marks the exact grid point under the text.
    canvas_.fillCircle(t.column(lon), t.row(lat), 0.00165 / t.lonPerPixel, kWhite, kWhite);
    canvas_.fillCircle(t.column(lon), t.row(lat), 0.00004 / t.lonPerPixel, kRed, kRed);
    const std::string name(
        kParameters[static_cast<std::size_t>(request.parameter)].name.substr(0, 10));
    int zulu = request.localHour - request.mapZuluOffset;
    // Local hour minus offset, brought once into 0 to 23: hour 2 with offset 5 gives -3, then 21.
    zulu += zulu < 0 ? 24 : (zulu > 23 ? -24 : 0);
    const std::string lines[5] = {
        std::to_string(x) + "=" + shortDecimal(lon * kDegreesPerRadian),
        std::to_string(y) + "=" + shortDecimal(lat * kDegreesPerRadian),
        name + "=" + std::to_string(request.day->grid.at(request.parameter, request.slot, j, i)),
        std::to_string(zulu) + "z or " + std::to_string(request.localHour) + " local",
        shortDecimal(request.grid->at(x, y, kPlaneModelTerrain)),
    };
    // The five lines stack one text height apart, the first above the point and the last below.
    const double above[5] = {1.9, 0.9, -0.1, -1.1, -2.1};
    for (int k = 0; k < 5; ++k) {
        centredText(t, lat, lon, lines[k], above[k]);
    }
}

void DataPlot::drawTerrain(const PlotRequest& request, int x, int y, double lat, double lon) {
    const GeoTransform& t = *request.transform;
    const ModelGrid& grid = *request.grid;
    const float z3 = grid.at(x, y, kPlaneModelTerrain);
    const float z4 = grid.at(x, y, kPlaneMeanElevation);
    // The circle's colour follows the difference of the two heights; mean elevation is printed
    // bold above it, the difference in the middle, the model terrain regular below.
    const int d = terrainDifference(z3, z4);
    const Rgb color = terrainColor(d);
    canvas_.fillCircle(t.column(lon), t.row(lat), t.circleRadiusUnits / t.lonPerPixel, color,
                       color);
    const double size = request.dataFontSize;
    canvas_.setFont(FontSpec{"arial", size, true});
    centredText(t, lat, lon, shortDecimal(z4), 1.2);
    centredText(t, lat, lon, std::to_string(d), 0.4);
    canvas_.setFont(FontSpec{"arial", size, false});
    centredText(t, lat, lon, shortDecimal(z3), -0.3);

    // The cell around the point, bounded by the midpoints to its neighbours.
    auto clampX = [](int v) { return std::clamp(v, 1, kGridColumns); };
    auto clampY = [](int v) { return std::clamp(v, 1, kGridRows); };
    const double west = (grid.at(clampX(x - 1), y, kPlaneLongitude) + lon) / 2;
    const double south = (grid.at(x, clampY(y - 1), kPlaneLatitude) + lat) / 2;
    const double east = (grid.at(clampX(x + 1), y, kPlaneLongitude) + lon) / 2;
    const double north = (grid.at(x, clampY(y + 1), kPlaneLatitude) + lat) / 2;
    canvas_.outlineRect(t.column(west), t.row(south), t.column(east), t.row(north), kBlack);
}

void DataPlot::drawThermals(const GeoTransform& t) {
    const double radius = t.circleRadiusUnits / t.lonPerPixel;
    // Rows are drawn last to first, so earlier rows end up on top.
    for (auto row = thermals_.rbegin(); row != thermals_.rend(); ++row) {
        auto color = thermalColor((*row)[0]);
        if (!color) {
            continue;
        }
        const double x = t.column((*row)[4] * kPi / 180);
        const double y = t.row((*row)[3] * kPi / 180);
        // A thermal that is not red but lands on a red pixel is drawn black instead, so it shows
        // against a red one already there.
        if (*color != kRed && canvas_.pixel(static_cast<int>(x), static_cast<int>(y)) == kRed) {
            color = kBlack;
        }
        canvas_.fillCircle(x, y, radius, *color, *color);
    }
}

}  // namespace glidara
