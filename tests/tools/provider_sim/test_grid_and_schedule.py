import datetime
import unittest

import simtest  # noqa: F401  (puts the simulator on the path)
import schedule
import simgrid
import weather


class GridTest(unittest.TestCase):
    def test_corners_of_the_model_grid(self):
        for (i, j), (lat, lon) in [((1, 1), (16.281, -126.138)), ((301, 225), (55.481, -57.38))]:
            got = simgrid.point_latlon(i, j)
            self.assertAlmostEqual(got[0], lat, places=2)
            self.assertAlmostEqual(got[1], lon, places=2)

    def test_regions_cover_their_areas_and_mifflin_county_lies_in_ne(self):
        for code in simgrid.REGION_ORDER:
            region = simgrid.REGIONS[code]
            _, lat0, lat1, lon0, lon1, _, _ = simgrid.REGION_BOXES[code]
            self.assertEqual((region.first_col, region.last_col, region.first_row, region.last_row),
                             simgrid.bounding_rectangle(lat0, lat1, lon0, lon1), code)
            for lat in (lat0, lat1):
                for lon in (lon0, lon1):
                    self.assertTrue(region.contains(lat, lon), (code, lat, lon))
            self.assertTrue(1 <= region.first_col < region.last_col <= simgrid.NX)
            self.assertTrue(1 <= region.first_row < region.last_row <= simgrid.NY)
        self.assertTrue(simgrid.REGIONS["NE"].contains(40.6, -77.6))


class ScheduleTest(unittest.TestCase):
    def test_delivered_table_is_the_written_rule(self):
        with open(simtest.REPO / "data" / "Availability.txt", "rb") as f:
            self.assertEqual(f.read().decode("ascii"), schedule.table_text())

    def test_table_format(self):
        lines = schedule.table_text().split("\r\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual(len(lines), 9)
        for k, line in enumerate(lines[1:8], start=1):
            fields = line.split("\t")
            self.assertEqual(len(fields), 17)
            self.assertEqual(fields[0], "%d hr" % (3 * (k + 1)))
            for field in fields[1:]:
                self.assertRegex(field, r"^(00:00|[1-9]?\d:[0-5]\d)$")

    def test_rule(self):
        cases = [  # valid hour, period, ready
            (12, 6, "7:30"), (12, 24, "13:30"), (12, 15, "22:30"), (18, 6, "13:30"),
            (0, 6, "19:30"), (3, 6, "22:30"), (3, 24, "4:30"), (13, 6, "00:00"), (13, 12, "00:00"), (16, 6, "00:00"),
            (13, 15, "00:00"), (1, 24, "00:00"), (2, 9, "18:30"),
        ]
        for hour, period, text in cases:
            self.assertEqual(schedule.format_minutes(schedule.rule_minutes(hour, period)), text)

    def test_served_period_is_the_shortest_published(self):
        table = schedule.Schedule.load(simtest.REPO / "data" / "Availability.txt")
        day = datetime.date(2026, 6, 14)
        utc = datetime.timezone.utc
        cases = [  # time of day, valid hour, served period
            ("01:29", 12, None), ("01:30", 12, 12), ("04:29", 12, 12), ("04:30", 12, 9),
            ("07:30", 12, 6), ("23:59", 12, 6), ("13:29", 18, 9), ("13:30", 18, 6),
            ("02:29", 13, None), ("05:30", 13, None), ("23:00", 3, 6), ("20:00", 1, 9),
        ]
        for clock, hour, period in cases:
            now = datetime.datetime.combine(day, datetime.time.fromisoformat(clock), utc)
            self.assertEqual(table.served_period(hour, day, now), period, (clock, hour))
        late = datetime.datetime(2026, 6, 15, 0, 5, tzinfo=utc)
        self.assertEqual(table.served_period(12, day, late), 6)


class WeatherTest(unittest.TestCase):
    def values(self, hour, lat=40.6, lon=-77.6, period=6, date=datetime.date(2026, 6, 14)):
        return dict(zip(weather.CODES, weather.point_values(weather.Day(date), lat, lon, hour, period)))

    def test_thermals_rise_with_the_sun_over_land_and_not_at_sea(self):
        morning, noon, afternoon, night = (self.values(h)["wfpm"] for h in (12, 15, 18, 3))
        self.assertLess(morning, noon)
        self.assertGreater(afternoon, 250)
        self.assertEqual(night, 0)
        self.assertGreater(self.values(18)["dft"], self.values(15)["dft"])
        sea = self.values(18, lat=38.0, lon=-70.0)
        self.assertEqual((sea["wfpm"], sea["qswm2"]), (0, 0))

    def test_fields_agree_with_each_other(self):
        for lat, lon in [(40.6, -77.6), (39.0, -105.0), (36.0, -117.0), (33.0, -84.0)]:
            for hour in (12, 15, 18, 21, 0):
                v = self.values(hour, lat, lon)
                terrain = v["hft"] - v["dft"]
                self.assertGreaterEqual(terrain, -1)
                self.assertLessEqual(abs(v["zsfclcldifft"] - (v["hft"] - v["zsfclclft"])), 2)
                self.assertTrue(terrain - 1 <= v["hwcritft"] <= v["hft"] + 1)
                self.assertTrue(1 <= v["blwinddeg"] <= 360)
                self.assertTrue(0 <= v["maxblrh"] <= 100)
                self.assertGreaterEqual(v["blwindkt"], 0)
                self.assertTrue(all(-32767 <= x <= 32767 for x in v.values()))

    def test_the_west_has_higher_drier_days(self):
        east, west = self.values(18), self.values(21, lat=39.0, lon=-111.0)
        self.assertGreater(west["hft"], east["hft"])
        self.assertGreater(west["zsfclclft"] - west["hft"], east["zsfclclft"] - east["hft"])

    def test_ridges_beat_wet_valleys_and_the_day_builds_into_the_afternoon(self):
        crest, valley = (40.74, -77.81), (40.35, -77.41)  # Tussey Mountain, a valley floor
        for date in (datetime.date(2026, 6, 14), datetime.date(2026, 7, 4), datetime.date(2026, 12, 13)):
            on_crest = self.values(18, *crest, date=date)
            in_valley = self.values(18, *valley, date=date)
            self.assertGreater(on_crest["wfpm"], in_valley["wfpm"] + 150, date)
            self.assertGreater(on_crest["dft"], in_valley["dft"], date)
            self.assertLess(self.values(14, *crest, date=date)["wfpm"], on_crest["wfpm"], date)

    def test_the_sample_map_shows_a_varied_day(self):
        date = datetime.date(2026, 7, 4)
        day = weather.Day(date)
        points = [simgrid.point_latlon(i, j) for i in range(236, 244) for j in range(119, 125)]
        points = [(lat, lon) for lat, lon in points if 40.3 <= lat <= 41.0 and -78.3 <= lon <= -77.0]
        at18 = [weather.point_values(day, lat, lon, 18, 6) for lat, lon in points]
        thermals = [v[0] for v in at18]
        self.assertGreater(max(thermals) - min(thermals), 300)
        # The wind veers and freshens as the boundary layer deepens through the day.
        lat, lon = points[len(points) // 2]
        morning, afternoon = (weather.point_values(day, lat, lon, h, 6) for h in (14, 20))
        self.assertGreater(afternoon[5], morning[5])
        self.assertGreater((afternoon[6] - morning[6]) % 360, 0)
        self.assertLess((afternoon[6] - morning[6]) % 360, 90)
        # Somewhere the convergence line lifts the air.
        self.assertGreater(max(v[7] for v in at18), 150)

    def test_every_value_stays_in_the_provider_ranges(self):
        ranges = {"wfpm": (0, 1200), "maxblrh": (0, 100), "blwinddeg": (1, 360), "blwindkt": (0, 80),
                  "woustar": (0, 99), "qswm2": (0, 1000), "cape": (0, 5000)}
        for date in (datetime.date(2026, 6, 14), datetime.date(2026, 1, 20)):
            for lat, lon in [(40.74, -77.81), (40.35, -77.41), (39.0, -105.0), (33.0, -84.0), (45.0, -90.0)]:
                for hour in (12, 14, 16, 18, 20, 22, 0, 3):
                    v = self.values(hour, lat, lon, date=date)
                    for code, (low, high) in ranges.items():
                        self.assertTrue(low <= v[code] <= high, (date, lat, lon, hour, code, v[code]))

    def test_same_inputs_same_values_and_periods_differ_a_little(self):
        self.assertEqual(self.values(18), self.values(18))
        self.assertNotEqual(self.values(18, date=datetime.date(2026, 6, 15)), self.values(18))
        short, long = self.values(18, period=6)["wfpm"], self.values(18, period=24)["wfpm"]
        self.assertLess(abs(short - long), 0.1 * short + 5)


if __name__ == "__main__":
    unittest.main()
