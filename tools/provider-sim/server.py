"""The HTTP side of the simulator: forecast files, the refusal page, faults and the control API."""

import datetime
import fnmatch
import functools
import http.server
import json
import random
import re
import select
import socket
import sys
import threading
import time
import urllib.parse

import fieldtext
import schedule
import simgrid
import weather

TRANSPORT_FAULTS = ["slow", "timeout", "drip", "http-error", "not-zip", "empty", "redirect-file",
                    "refused"]
# How fast a "drip" reply sends its body: a few bytes a second, never quite a stall.
DRIP_BYTES_PER_SECOND = 3
HEADER_FAULTS = ["wrong-day", "wrong-month", "wrong-region", "wrong-time", "wrong-param",
                 "unknown-param", "bad-header", "short-header", "no-marker", "cut-text"]
ARCHIVE_FAULTS = ["damaged", "bad-crc", "zip-slip", "absolute-path", "symlink", "zip-bomb"]
FAULTS = TRANSPORT_FAULTS + HEADER_FAULTS + ARCHIVE_FAULTS

DEFAULT_USER = "demo"
DEFAULT_PASSWORD = "demo"
MAX_BOMB_MIB = 8192

ABSOLUTE_ENTRY = "/tmp/glidara-provider-sim-absolute.data"
REDIRECT_FILE_TARGET = "file:///etc/passwd"
SLIP_ENTRY = "../glidara-provider-sim-slip.data"
SYMLINK_TARGET = ".."
SYMLINK_INNER = "glidara-provider-sim-symlink.data"

REFUSAL_PAGE = (b"<html><head><title>Registration System</title></head><body>"
                b"<h1>Registration System</h1><p>The user name or password you gave is not "
                b"registered for forecast downloads. Please check them or register.</p>"
                b"</body></html>\n")
NOT_FOUND_PAGE = (b"<html><head><title>Not Found</title></head><body><h1>Not Found</h1>"
                  b"<p>There is no such forecast file on this server.</p></body></html>\n")
NOT_ZIP_PAGE = (b"<html><head><title>Service unavailable</title></head><body>"
                b"<h1>Service temporarily unavailable</h1><p>The forecast files are being "
                b"updated. Please try again later.</p></body></html>\n")
BUSY_PAGE = (b"<html><head><title>Service unavailable</title></head><body>"
             b"<h1>Too many connections</h1><p>Please try again later.</p></body></html>\n")

_PATH = re.compile(r"^/BLIP/RUC/([A-Za-z]+)/FCST/(previous\.)?([a-z0-9]+)\.(\d{1,2})z\.data\.zip$")
_PASSWORD = re.compile(r"([?&]pw=)[^&\s]*")


def mask_password(url):
    return _PASSWORD.sub(r"\1***", url)


def parse_now(text):
    """A UTC time from "2026-06-14T15:00:00Z" (the Z, seconds and "T" optional); None for "real"."""
    if text is None or text == "real":
        return None
    value = datetime.datetime.fromisoformat(text.strip().replace("Z", "").replace(" ", "T"))
    if value.tzinfo is None:
        value = value.replace(tzinfo=datetime.timezone.utc)
    return value.astimezone(datetime.timezone.utc)


class SimState:
    """Everything a test may change while the simulator runs, behind one lock."""

    def __init__(self, availability):
        self.lock = threading.Lock()
        self.stop = threading.Event()
        self.schedule = schedule.Schedule.load(availability)
        self.pinned_now = None
        self.user = DEFAULT_USER
        self.password = DEFAULT_PASSWORD
        self.faults = []
        self.fault_match = "*"
        self.fault_count = None
        self.error_status = 500
        self.slow_seconds = 3.0
        self.hang_seconds = 300.0
        self.bomb_mib = 1024
        self.force_period = None
        # Network conditions: each data reply waits latency_ms plus up to jitter_ms either way,
        # and no more than max_connections connections (None: no limit) are served at a time.
        self.latency_ms = 0.0
        self.jitter_ms = 0.0
        self.max_connections = None
        self.open_connections = 0
        self.busy_replies = 0
        self.random = random.Random(7)
        self.requests = []
        self.last_activity = time.monotonic()

    def now(self):
        with self.lock:
            pinned = self.pinned_now
        return pinned or datetime.datetime.now(datetime.timezone.utc)

    def set_faults(self, names):
        if isinstance(names, str):
            names = [n for n in names.split(",") if n.strip()]
        names = [n.strip() for n in names]
        unknown = [n for n in names if n not in FAULTS]
        if unknown:
            raise ValueError("unknown fault: " + ", ".join(unknown))
        self.faults = names

    def apply(self, changes):
        """Applies a control request (a JSON object); raises ValueError on a bad one."""
        with self.lock:
            for key, value in changes.items():
                if key == "now":
                    self.pinned_now = parse_now(value)
                elif key == "fault":
                    self.set_faults(value or [])
                elif key == "fault_match":
                    self.fault_match = value or "*"
                elif key == "fault_count":
                    self.fault_count = None if value is None else int(value)
                elif key == "error_status":
                    self.error_status = int(value)
                elif key == "slow_seconds":
                    self.slow_seconds = float(value)
                elif key == "hang_seconds":
                    self.hang_seconds = float(value)
                elif key == "bomb_mib":
                    # Packing costs about a second per GiB; more proves nothing further.
                    self.bomb_mib = max(1, min(MAX_BOMB_MIB, int(value)))
                elif key == "force_period":
                    self.force_period = None if value is None else int(value)
                elif key == "latency_ms":
                    self.latency_ms = max(0.0, float(value or 0))
                elif key == "jitter_ms":
                    self.jitter_ms = max(0.0, float(value or 0))
                elif key == "max_connections":
                    self.max_connections = None if not value else max(1, int(value))
                elif key == "user":
                    self.user = str(value)
                elif key == "password":
                    self.password = str(value)
                elif key == "clear_requests":
                    if value:
                        self.requests = []
                elif key in ("shutdown", "warm"):
                    pass
                else:
                    raise ValueError("unknown control key: " + key)

    def current_set_date(self, now):
        """The date of the current set: today's (UTC) once its first 18Z file is out, else
        yesterday's, so that the current set always holds the regions' last forecast hour."""
        today = now.date()
        if self.schedule.served_period(18, today, now) is None:
            return today - datetime.timedelta(days=1)
        return today

    def describe(self):
        with self.lock:
            now = self.pinned_now or datetime.datetime.now(datetime.timezone.utc)
            return {
                "now": now.strftime("%Y-%m-%dT%H:%M:%SZ"),
                "clock": "pinned" if self.pinned_now else "real",
                "current_date": self.current_set_date(now).isoformat(),
                "previous_date": (self.current_set_date(now) - datetime.timedelta(days=1)).isoformat(),
                "user": self.user,
                "fault": list(self.faults),
                "fault_match": self.fault_match,
                "fault_count": self.fault_count,
                "error_status": self.error_status,
                "slow_seconds": self.slow_seconds,
                "hang_seconds": self.hang_seconds,
                "bomb_mib": self.bomb_mib,
                "force_period": self.force_period,
                "latency_ms": self.latency_ms,
                "jitter_ms": self.jitter_ms,
                "max_connections": self.max_connections,
                "open_connections": self.open_connections,
                "busy_replies": self.busy_replies,
                "requests": len(self.requests),
            }

    def delay(self):
        """Seconds this reply waits: the latency with its jitter, never below zero."""
        with self.lock:
            spread = self.random.uniform(-self.jitter_ms, self.jitter_ms) if self.jitter_ms else 0.0
            return max(0.0, self.latency_ms + spread) / 1000.0

    def open_connection(self):
        """Counts a connection that asks for files; False when it is one too many."""
        with self.lock:
            self.open_connections += 1
            return self.max_connections is None or self.open_connections <= self.max_connections

    def close_connection(self):
        with self.lock:
            self.open_connections -= 1

    def take_faults(self, file_name):
        """The faults for this request; counts one use when a limited number was asked for."""
        with self.lock:
            if not self.faults or not fnmatch.fnmatchcase(file_name, self.fault_match):
                return []
            if self.fault_count is not None:
                if self.fault_count <= 0:
                    return []
                self.fault_count -= 1
            return list(self.faults)


@functools.lru_cache(maxsize=1024)
def _plain_archive(date, region_code, code, hour, period, entry_name):
    field = fieldtext.Field(code, simgrid.REGIONS[region_code], date, hour, period)
    return fieldtext.archive([(entry_name, fieldtext.field_text(field))], fieldtext.stamp(date))


@functools.lru_cache(maxsize=2)
def _bomb(mebibytes, date):
    return fieldtext.bomb_archive("bomb.data", mebibytes, fieldtext.stamp(date))


def _other(sequence, item):
    return sequence[(sequence.index(item) + 1) % len(sequence)]


def build_reply(state, region_code, previous, code, hour, faults):
    """(status, content type, body, note) for a data request whose account was accepted."""
    region = simgrid.REGIONS.get(region_code.upper())
    if region is None or code not in weather.CODES or hour not in schedule.VALID_HOURS:
        return 404, "text/html", NOT_FOUND_PAGE, "unknown file"
    now = state.now()
    set_date = state.current_set_date(now) - datetime.timedelta(days=1 if previous else 0)
    with state.lock:
        forced = state.force_period
    period = forced or state.schedule.served_period(hour, set_date, now)
    if period is None:
        return 404, "text/html", NOT_FOUND_PAGE, "not published yet"
    entry = "%s%s.%dz.data" % ("previous." if previous else "", code, hour)
    header_faults = [f for f in faults if f in HEADER_FAULTS]
    archive_faults = [f for f in faults if f in ARCHIVE_FAULTS]
    note = "%s %s %dz %dh" % (set_date.isoformat(), code, hour, period)
    if not header_faults and not archive_faults:
        body = _plain_archive(set_date, region.code, code, hour, period, entry)
        return 200, "application/zip", body, note

    asked = fieldtext.Field(code, region, set_date, hour, period)
    field = fieldtext.Field(code, region, set_date, hour, period)
    values_from = None
    if "wrong-day" in faults:
        field.date = field.date + datetime.timedelta(days=1)
    if "wrong-month" in faults:
        field.date = field.date.replace(month=field.date.month % 12 + 1, day=min(field.date.day, 28))
    if "wrong-region" in faults:
        field.region = simgrid.REGIONS[_other(simgrid.REGION_ORDER, region.code)]
    if "wrong-time" in faults:
        field.zulu_hour = schedule.VALID_HOURS[(schedule.VALID_HOURS.index(hour) + 3) % 16]
    if "wrong-param" in faults:
        field.code = _other(weather.CODES, code)
    if "unknown-param" in faults:
        field.code = "wstar9"
        values_from = asked
    if "bad-header" in faults:
        field.drop_key = "AnalZ="
    if "short-header" in faults:
        field.short_header = True
    if "no-marker" in faults:
        field.no_marker = True
    text = fieldtext.field_text(field, values_from)
    if "cut-text" in faults:
        # A file still being written when it was zipped: the archive is whole, its text is not.
        text = text[: len(text) // 2]
    when = fieldtext.stamp(set_date)
    if "zip-slip" in archive_faults:
        body = fieldtext.archive([(SLIP_ENTRY, text)], when)
    elif "absolute-path" in archive_faults:
        body = fieldtext.archive([(ABSOLUTE_ENTRY, text)], when)
    elif "symlink" in archive_faults:
        body = fieldtext.symlink_archive(SYMLINK_TARGET, SYMLINK_INNER, text, when)
    elif "zip-bomb" in archive_faults:
        with state.lock:
            mib = state.bomb_mib
        body = _bomb(mib, set_date)
    else:
        body = fieldtext.archive([(entry, text)], when)
        if "damaged" in archive_faults:
            body = fieldtext.damaged(body)
        elif "bad-crc" in archive_faults:
            body = fieldtext.bad_crc(body)
    return 200, "application/zip", body, note + " " + ",".join(faults)


def warm(state, regions):
    """Builds every file of both sets of the regions now, so that timed runs measure transfers."""
    for code in regions:
        if code.upper() not in simgrid.REGIONS:
            raise ValueError("unknown region: " + code)
    for code in regions:
        for previous in (False, True):
            for hour in schedule.VALID_HOURS:
                for parameter in weather.CODES:
                    build_reply(state, code, previous, parameter, hour, [])


def region_list(value):
    if isinstance(value, str):
        return [v.strip() for v in value.split(",") if v.strip()]
    return [str(v) for v in value]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out as separate writes: on a kept-alive connection Nagle's algorithm
    # would hold the body back until the client's delayed acknowledgement, some 40 ms a reply.
    disable_nagle_algorithm = True
    server_version = "GlidaraProviderSim/1.0"
    sim = None  # set on the subclass made by make_server
    quiet = False

    counted = False  # this connection asked for a file and is counted as open

    def finish(self):
        if self.counted:
            self.counted = False
            self.sim.close_connection()
        super().finish()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *(mask_password(str(a)) for a in args))

    def log_request(self, code="-", size="-"):
        if not self.quiet:
            self.log_message('"%s" %s %s', mask_password(self.requestline), str(code), str(size))

    def _send(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _json(self, status, value):
        self._send(status, "application/json", (json.dumps(value, indent=1) + "\n").encode())

    def _touch(self):
        self.sim.last_activity = time.monotonic()

    def do_GET(self):
        self._touch()
        url = urllib.parse.urlsplit(self.path)
        if url.path in ("/_control", "/_requests"):
            if not self._local():
                return
            if url.path == "/_control":
                self._json(200, self.sim.describe())
            else:
                with self.sim.lock:
                    self._json(200, list(self.sim.requests))
            return
        self._serve_file(url)

    def do_POST(self):
        self._touch()
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/_control":
            self._send(404, "text/html", NOT_FOUND_PAGE)
            return
        if not self._local():
            return
        length = int(self.headers.get("Content-Length") or 0)
        if length > 65536:
            self._json(413, {"error": "control request too large"})
            return
        try:
            changes = json.loads(self.rfile.read(length) or b"{}")
            if not isinstance(changes, dict):
                raise ValueError("control request must be a JSON object")
            self.sim.apply(changes)
            if changes.get("warm"):
                warm(self.sim, region_list(changes["warm"]))
        except (ValueError, TypeError) as error:
            self._json(400, {"error": str(error)})
            return
        self._json(200, self.sim.describe())
        if changes.get("shutdown"):
            threading.Thread(target=self.server.shutdown, daemon=True).start()

    def _local(self):
        if self.client_address[0] != "127.0.0.1":
            self._send(403, "text/html", b"<html><body>Forbidden</body></html>\n")
            return False
        return True

    def _record(self, **entry):
        entry["url"] = mask_password(self.path)
        with self.sim.lock:
            self.sim.requests.append(entry)

    def _hang(self, seconds):
        """Holds the request unanswered for `seconds`, until the simulator stops, or until the
        client gives up and closes the connection, which then no longer counts as open."""
        until = time.monotonic() + seconds
        while not self.sim.stop.is_set() and time.monotonic() < until:
            readable, _, _ = select.select([self.connection], [], [], 0.05)
            if readable:
                try:
                    if not self.connection.recv(1, socket.MSG_PEEK):
                        return
                except OSError:
                    return

    def _too_many(self):
        """Counts this connection on its first file request; True when it is one over the limit,
        which is answered 503 and closed, as a busy server does."""
        if self.counted:
            return False
        self.counted = True
        if self.sim.open_connection():
            return False
        with self.sim.lock:
            self.sim.busy_replies += 1
        return True

    def _serve_file(self, url):
        # Every file request waits for the network's round trip, each on its own connection's
        # thread, so a slow reply never holds up the others.
        busy = self._too_many()
        wait = self.sim.delay()
        if wait > 0:
            self.sim.stop.wait(wait)
        if busy:
            self._record(status=503, note="too many connections")
            self.close_connection = True
            self.send_response(503)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(BUSY_PAGE)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(BUSY_PAGE)
            return
        match = _PATH.match(url.path)
        if not match:
            self._record(status=404, note="unknown path")
            self._send(404, "text/html", NOT_FOUND_PAGE)
            return
        region, previous, code, hour = match.group(1), bool(match.group(2)), match.group(3), int(match.group(4))
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        user = query.get("id", [None])[0]
        password = query.get("pw", [None])[0]
        with self.sim.lock:
            accepted = user == self.sim.user and password == self.sim.password
        if not accepted:
            self._record(status=200, note="refused")
            self._send(200, "text/html", REFUSAL_PAGE)
            return
        file_name = url.path.rsplit("/", 1)[1]
        faults = self.sim.take_faults(file_name)
        if "slow" in faults:
            self.sim.stop.wait(self.sim.slow_seconds)
        if "timeout" in faults:
            self._record(status=None, note="no reply", fault="timeout")
            self._hang(self.sim.hang_seconds)
            self.close_connection = True
            return
        if "http-error" in faults:
            status = self.sim.error_status
            self._record(status=status, note="error status", fault="http-error")
            self._send(status, "text/html", b"<html><body><h1>Server Error</h1></body></html>\n")
            return
        if "refused" in faults:
            self._record(status=200, note="refused", fault="refused")
            self._send(200, "text/html", REFUSAL_PAGE)
            return
        if "not-zip" in faults:
            self._record(status=200, note="not a zip", fault="not-zip")
            self._send(200, "text/html", NOT_ZIP_PAGE)
            return
        if "empty" in faults:
            self._record(status=200, note="empty", fault="empty")
            self._send(200, "application/zip", b"")
            return
        if "redirect-file" in faults:
            self._record(status=302, note="redirect to a local file", fault="redirect-file")
            self.send_response(302)
            self.send_header("Location", REDIRECT_FILE_TARGET)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        status, content_type, body, note = build_reply(self.sim, region, previous, code, hour, faults)
        self._record(status=status, note=note, fault=",".join(faults) or None)
        if "drip" in faults:
            self._drip(status, content_type, body)
            return
        self._send(status, content_type, body)

    def _drip(self, status, content_type, body):
        """The status line and headers at once, then the body a byte at a time."""
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.close_connection = True
        try:
            self.wfile.flush()
            for i in range(len(body)):
                if self.sim.stop.wait(1.0 / DRIP_BYTES_PER_SECOND):
                    return
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
        except (ConnectionError, OSError):
            return


class SimServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Clients that open several connections at once must not find the backlog full.
    request_queue_size = 64

    def handle_error(self, request, client_address):
        # A client that drops a connection it no longer needs (replies fetched ahead, Esc) is no
        # fault of the server's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def make_server(state, port, quiet=False):
    handler = type("SimHandler", (Handler,), {"sim": state, "quiet": quiet})
    return SimServer(("127.0.0.1", port), handler)
