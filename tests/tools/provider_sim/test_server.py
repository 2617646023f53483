import io
import os
import socket
import stat
import tempfile
import threading
import time
import unittest
import zipfile
import zlib

import simtest

PASSWORD = "s3cret+pw"
QUOTED = "s3cret%2Bpw"


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = simtest.Sim("--now", "2026-06-14T15:00:00Z", "--password", PASSWORD)

    @classmethod
    def tearDownClass(cls):
        code, out, err = cls.sim.stop()
        assert code == 0, (code, err)
        assert "provider-sim stopped" in out
        assert PASSWORD not in err and QUOTED not in err, "the request log shows the password"

    def setUp(self):
        self.sim.reset(now="2026-06-14T15:00:00Z", password=PASSWORD)

    def fetch(self, name="wfpm.18z.data.zip", region="NE", **kw):
        kw.setdefault("password", QUOTED)
        return self.sim.file(region, name, **kw)

    def good(self, name="wfpm.18z.data.zip", region="NE"):
        status, body = self.fetch(name, region)
        self.assertEqual(status, 200)
        entry, text = simtest.unzip_one(body)
        return entry, simtest.parse(text)

    def test_a_file_holds_one_field_in_the_provider_format(self):
        entry, f = self.good()
        self.assertEqual(entry, "wfpm.18z.data")
        self.assertEqual(f["param"], "wfpm")
        self.assertEqual((f["validz"], f["validlst"], f["slot"]), (18, 13, 7))
        self.assertEqual(f["day"], ("2026", "6", "14", "SUN"))
        self.assertEqual((f["fcst"], f["analz"]), (6, 12))
        self.assertEqual((f["subgrid"], f["region_caption"]), ("NE", "NE"))
        first_col, last_col, first_row, last_row = f["indexs"]
        self.assertTrue(first_col <= 240 <= last_col and first_row <= 121 <= last_row)
        self.assertGreater(max(max(r) for r in f["rows"]), 200)

    def test_previous_set_is_the_day_before_at_its_shortest_period(self):
        entry, f = self.good("previous.hft.0z.data.zip", "CANV")
        self.assertEqual(entry, "previous.hft.0z.data")
        self.assertEqual((f["param"], f["validz"], f["slot"], f["fcst"]), ("hft", 0, 13, 6))
        self.assertEqual(f["day"], ("2026", "6", "13", "SAT"))
        self.assertEqual((f["subgrid"], f["region_caption"], f["validlst"]), ("CANV", "NV", 16))

    def test_period_follows_the_table_at_pinned_clock_times(self):
        # Before the first 18Z file of 14 June is out, the current set is still 13 June's.
        cases = [("2026-06-14T01:29:00Z", 6), ("2026-06-14T01:30:00Z", 12),
                 ("2026-06-14T04:30:00Z", 9), ("2026-06-14T07:30:00Z", 6)]
        for now, expected in cases:
            self.sim.reset(now=now, password=PASSWORD)
            status, body = self.fetch("wfpm.12z.data.zip")
            if expected == 404:
                self.assertEqual(status, 404, now)
            else:
                self.assertEqual(simtest.parse(simtest.unzip_one(body)[1])["fcst"], expected, now)
        self.sim.reset(now="2026-06-14T07:30:00Z", password=PASSWORD, force_period=15)
        self.assertEqual(self.good("wfpm.12z.data.zip")[1]["fcst"], 15)

    def test_unknown_files_are_not_found(self):
        for region, name in [("XX", "wfpm.18z.data.zip"), ("NE", "foo.18z.data.zip"),
                             ("NE", "wfpm.4z.data.zip"), ("NE", "wfpm.11z.data.zip"),
                             ("NE", "wfpm.18z.zip")]:
            self.assertEqual(self.fetch(name, region)[0], 404, (region, name))

    def test_a_wrong_account_gets_the_registration_page(self):
        for user, password in [("demo", "wrong"), ("nobody", QUOTED), ("", "")]:
            status, body = self.fetch(user=user, password=password)
            self.assertEqual(status, 200)
            self.assertIn(b"Registration System", body)
            self.assertFalse(zipfile.is_zipfile(io.BytesIO(body)))

    def test_transport_faults(self):
        self.sim.reset(password=PASSWORD, fault="http-error", error_status=503)
        self.assertEqual(self.fetch()[0], 503)
        self.sim.reset(password=PASSWORD, fault="not-zip")
        status, body = self.fetch()
        self.assertEqual(status, 200)
        self.assertFalse(zipfile.is_zipfile(io.BytesIO(body)))
        self.assertNotIn(b"Registration System", body)
        self.sim.reset(password=PASSWORD, fault="empty")
        self.assertEqual(self.fetch(), (200, b""))
        # A client that follows redirects only to http refuses this one.
        self.sim.reset(password=PASSWORD, fault="redirect-file")
        self.assertEqual(self.fetch(), (302, b""))
        self.sim.reset(password=PASSWORD, fault="refused")
        status, body = self.fetch()
        self.assertEqual(status, 200)
        self.assertIn(b"Registration System", body)

    def test_slow_and_no_reply(self):
        self.sim.reset(password=PASSWORD, fault="slow", slow_seconds=0.3)
        started = time.monotonic()
        self.good()
        self.assertGreaterEqual(time.monotonic() - started, 0.25)
        self.sim.reset(password=PASSWORD, fault="timeout", hang_seconds=5)
        with self.assertRaises((socket.timeout, TimeoutError)):
            self.fetch(timeout=0.5)
        # The client gave up and closed: the held request ends long before its hang time.
        deadline = time.monotonic() + 2
        while self.sim.control()[1]["open_connections"] and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.sim.control()[1]["open_connections"], 0)

    def test_header_faults(self):
        cases = {
            "wrong-day": lambda f: f["day"] == ("2026", "6", "15", "MON"),
            "wrong-month": lambda f: f["day"][1:3] == ("7", "14"),
            "wrong-region": lambda f: (f["subgrid"], f["region_caption"]) == ("SE", "SE"),
            "wrong-time": lambda f: (f["validz"], f["slot"]) == (21, 10),
            "wrong-param": lambda f: f["param"] == "hft",
            "unknown-param": lambda f: f["param"] not in ("wfpm", "hft"),
            "wrong-day,wrong-time": lambda f: f["day"][2] == "15" and f["validz"] == 21,
        }
        for fault, check in cases.items():
            self.sim.reset(password=PASSWORD, fault=fault)
            _, f = self.good()
            self.assertTrue(check(f), (fault, f["header"]))

    def test_unreadable_headers(self):
        self.sim.reset(password=PASSWORD, fault="bad-header")
        text = simtest.unzip_one(self.fetch()[1])[1]
        header, _ = simtest.header_and_body(simtest.field_text(text))
        self.assertNotIn("AnalZ=", header)
        self.sim.reset(password=PASSWORD, fault="short-header")
        text = simtest.unzip_one(self.fetch()[1])[1]
        self.assertLess(simtest.field_text(text).count("\n"), 4)
        self.sim.reset(password=PASSWORD, fault="no-marker")
        text = simtest.unzip_one(self.fetch()[1])[1]
        self.assertIsNone(simtest.field_text(text))
        self.sim.reset(password=PASSWORD, fault="cut-text")
        cut = simtest.unzip_one(self.fetch()[1])[1]
        self.sim.reset(password=PASSWORD)
        whole = simtest.unzip_one(self.fetch()[1])[1]
        self.assertEqual(cut, whole[: len(whole) // 2])

    def test_damaged_archives(self):
        self.sim.reset(password=PASSWORD, fault="damaged")
        with self.assertRaises(zipfile.BadZipFile):
            simtest.unzip_one(self.fetch()[1])
        self.sim.reset(password=PASSWORD, fault="bad-crc")
        with zipfile.ZipFile(io.BytesIO(self.fetch()[1])) as z:
            with self.assertRaises((zipfile.BadZipFile, zlib.error)):
                z.read(z.namelist()[0])

    def test_hostile_archives(self):
        def entries(fault, **kw):
            self.sim.reset(password=PASSWORD, fault=fault, **kw)
            status, body = self.fetch()
            self.assertEqual(status, 200)
            return zipfile.ZipFile(io.BytesIO(body)).infolist()

        (slip,) = entries("zip-slip")
        self.assertTrue(slip.filename.startswith("../"))
        (absolute,) = entries("absolute-path")
        self.assertTrue(absolute.filename.startswith("/"))
        link, inner = entries("symlink")
        self.assertTrue(stat.S_ISLNK(link.external_attr >> 16))
        self.assertEqual(inner.filename, "link/" + "glidara-provider-sim-symlink.data")
        self.sim.reset(password=PASSWORD, fault="zip-bomb", bomb_mib=4)
        with zipfile.ZipFile(io.BytesIO(self.fetch()[1])) as z:
            (bomb,) = z.infolist()
            self.assertEqual(bomb.file_size, 4 << 20)
            self.assertLess(bomb.compress_size * 500, bomb.file_size)
            self.assertEqual(z.read(bomb), bytes(4 << 20))

    def test_faults_can_be_limited_by_name_and_count(self):
        self.sim.reset(password=PASSWORD, fault="empty", fault_match="hft.*", fault_count=1)
        self.good("wfpm.18z.data.zip")
        self.assertEqual(self.fetch("hft.18z.data.zip"), (200, b""))
        self.good("hft.18z.data.zip")

    def test_latency_delays_each_reply_without_holding_up_the_others(self):
        self.sim.reset(password=PASSWORD, latency_ms=300, jitter_ms=20)
        replies = []
        started = time.monotonic()
        threads = [threading.Thread(target=lambda: replies.append(self.fetch()[0])) for _ in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        elapsed = time.monotonic() - started
        self.assertEqual(replies, [200] * 4)
        # Four replies in parallel take one delay, not four.
        self.assertGreaterEqual(elapsed, 0.27)
        self.assertLess(elapsed, 1.0)

    def test_connections_beyond_the_limit_are_answered_busy(self):
        self.sim.reset(password=PASSWORD, max_connections=1, latency_ms=300)
        statuses = []
        threads = [threading.Thread(target=lambda: statuses.append(self.fetch()[0])) for _ in range(2)]
        for thread in threads:
            thread.start()
            time.sleep(0.05)
        for thread in threads:
            thread.join()
        self.assertEqual(sorted(statuses), [200, 503])
        self.assertEqual(self.sim.control()[1]["busy_replies"], 1)
        # Once the first connection is closed, the next one is served.
        self.assertEqual(self.fetch()[0], 200)

    def test_control_refuses_unknown_keys_and_faults_and_logs_without_password(self):
        self.assertEqual(self.sim.control(bogus=1)[0], 400)
        self.assertEqual(self.sim.control(fault="melt-down")[0], 400)
        self.assertEqual(self.sim.control(warm="XX")[0], 400)
        self.sim.control(clear_requests=True)
        self.fetch()
        status, body = self.sim.get("/_requests")
        self.assertEqual(status, 200)
        self.assertIn(b"pw=***", body)
        self.assertNotIn(PASSWORD.encode(), body)
        self.assertNotIn(QUOTED.encode(), body)
        status, body = self.sim.get("/_control")
        self.assertNotIn(PASSWORD.encode(), body)


class ProcessTest(unittest.TestCase):
    def test_idle_timeout_and_port_file(self):
        with tempfile.TemporaryDirectory() as folder:
            port_file = os.path.join(folder, "port")
            sim = simtest.Sim("--idle-timeout", "0.3", "--quiet", "--port-file", port_file)
            with open(port_file) as f:
                self.assertEqual(int(f.read()), sim.port)
            sim.proc.wait(timeout=10)
            self.assertEqual(sim.stop()[0], 0)

    def test_sigterm_stops_cleanly_while_a_request_hangs(self):
        sim = simtest.Sim("--fault", "timeout", "--quiet")
        with self.assertRaises((socket.timeout, TimeoutError)):
            sim.file("NE", "wfpm.18z.data.zip", timeout=0.3)
        code, out, _ = sim.stop()
        self.assertEqual(code, 0)
        self.assertIn("provider-sim stopped", out)


if __name__ == "__main__":
    unittest.main()
