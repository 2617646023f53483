"""Shared helpers: start the simulator on 127.0.0.1 port 0, fetch, and read its text format."""

import json
import pathlib
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

REPO = pathlib.Path(__file__).resolve().parents[3]
SIM_DIR = REPO / "tools" / "provider-sim"
sys.path.insert(0, str(SIM_DIR))

KEYS = ["Param=", "ValidZ=", "ValidLST=", "Day=", "Fcst=", "Subgrid=", "Indexs=", "AnalZ="]


class Sim:
    """One simulator process; stopped with SIGTERM by stop()."""

    def __init__(self, *args):
        # The request log goes to a file: a pipe nobody reads could fill and stall the server.
        self.log = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(
            [sys.executable, str(SIM_DIR / "provider_sim.py"), "--port", "0", "--idle-timeout", "120",
             *args],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        if "127.0.0.1:" not in line:
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError("simulator did not start: " + line + self.stderr())
        self.port = int(line.rsplit(":", 1)[1])
        self.base = "http://127.0.0.1:%d" % self.port

    def get(self, path, timeout=10):
        """(status, body) of a GET; HTTP error statuses are returned, not raised."""
        try:
            with urllib.request.urlopen(self.base + path, timeout=timeout) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def file(self, region, name, user="demo", password="demo", timeout=10):
        return self.get("/BLIP/RUC/%s/FCST/%s?id=%s&pw=%s" % (region, name, user, password), timeout)

    def control(self, **changes):
        request = urllib.request.Request(self.base + "/_control", data=json.dumps(changes).encode(),
                                         method="POST", headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, json.loads(reply.read())
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read())

    def reset(self, **changes):
        base = dict(fault=[], fault_match="*", fault_count=None, force_period=None, user="demo",
                    password="demo", error_status=500, latency_ms=0, jitter_ms=0,
                    max_connections=None)
        base.update(changes)
        status, _ = self.control(**base)
        assert status == 200

    def stderr(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        """Stops it with SIGTERM; (exit status, stdout, stderr)."""
        if self.proc.poll() is None:
            self.proc.terminate()
        out, _ = self.proc.communicate(timeout=10)
        err = self.stderr()
        self.log.close()
        return self.proc.returncode, out, err


def field_text(received):
    """What the program parses: the text after the first hyphen of the first "---"."""
    p = received.find("---")
    return None if p < 0 else received[p + 1:]


def header_and_body(text):
    ends = [i for i, ch in enumerate(text) if ch == "\n"]
    if len(ends) < 4:
        return None, None
    return text[: ends[3] + 1], text[ends[3] + 1:]


def get_word(header, key, n):
    """Word n after key, as the program's word reader takes it; None when missing."""
    at = header.find(key)
    if at < 0:
        return None
    rest = header[at + len(key):].strip(" ")
    for _ in range(n - 1):
        blank = rest.find(" ")
        if blank < 0:
            return None
        rest = rest[blank + 1:]
    rest = rest.strip(" ")
    word = rest.split(" ", 1)[0]
    return word.split("\n", 1)[0]


def number(word):
    value = float(word)
    return value / 100 if value > 24 else value


def parse(received):
    """A dict of the header values and the body rows; raises AssertionError when unreadable."""
    text = field_text(received)
    assert text is not None, "no marker line"
    header, body = header_and_body(text)
    assert header is not None, "fewer than four line feeds"
    out = {"header": header}
    for key in KEYS:
        assert get_word(header, key, 1) is not None, "missing " + key
    out["param"] = get_word(header, "Param=", 1)
    out["validz"] = number(get_word(header, "ValidZ=", 1))
    out["validlst"] = number(get_word(header, "ValidLST=", 1))
    out["day"] = tuple(get_word(header, "Day=", n) for n in range(1, 5))
    out["fcst"] = float(get_word(header, "Fcst=", 1))
    out["subgrid"] = get_word(header, "Subgrid=", 1)
    out["indexs"] = [int(get_word(header, "Indexs=", n)) for n in range(1, 5)]
    out["analz"] = float(get_word(header, "AnalZ=", 1))
    first_col, last_col, first_row, last_row = out["indexs"]
    nx, ny = last_col - first_col + 1, last_row - first_row + 1
    rows = [line.split() for line in body.split("\n") if line.strip()]
    assert len(rows) == ny, "expected %d rows, got %d" % (ny, len(rows))
    assert all(len(r) == nx for r in rows), "a row without %d values" % nx
    out["rows"] = [[int(v) for v in r] for r in rows]
    out["nx"], out["ny"] = nx, ny
    slot = round(out["validz"] - 11)
    out["slot"] = slot + 24 if slot < 1 else slot
    out["region_caption"] = header[: header.find(" =")][-2:]
    return out


def unzip_one(body):
    """The single entry's name and text of a reply that must be a good archive."""
    import io
    import zipfile
    with zipfile.ZipFile(io.BytesIO(body)) as z:
        names = z.namelist()
        assert len(names) == 1, names
        return names[0], z.read(names[0]).decode("ascii")
