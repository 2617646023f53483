"""The provider's text file for one field, and the zip archives that carry it."""

import datetime
import io
import struct
import zipfile
import zlib

import simgrid
import weather

DAY_NAMES = ["MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"]


class Field:
    """What one file says about itself; the faults change these before the text is written."""

    def __init__(self, code, region, date, zulu_hour, period):
        self.code = code
        self.region = region
        self.date = date
        self.zulu_hour = zulu_hour
        self.period = period
        self.drop_key = None
        self.short_header = False
        self.no_marker = False


def field_text(field, values_from=None):
    """The text: a marker line, three header lines, then one line per grid row (LF ends).

    `values_from` names the field whose values fill the body (by default the field itself), so
    a wrong header can still carry the data that was asked for.
    """
    src = values_from or field
    code = src.code if src.code in weather.CODES else weather.CODES[0]
    rows = weather.region_field(src.date, src.region, code, src.zulu_hour, src.period)
    region = field.region
    title = weather.TITLES.get(field.code, "Unknown Parameter")
    local_hour = (field.zulu_hour + region.utc_offset) % 24
    run_hour = (field.zulu_hour - field.period) % 24
    keys = [
        ("Param=", field.code),
        ("Fcst=", "%d hr" % field.period),
        ("ValidZ=", "%02d00" % field.zulu_hour),
        ("ValidLST=", "%02d00 %s" % (local_hour, region.zone)),
        ("Day=", "%d %d %d %s" % (field.date.year, field.date.month, field.date.day,
                                 DAY_NAMES[field.date.weekday()])),
        ("Subgrid=", region.code),
        ("Indexs=", "%d %d %d %d" % (region.first_col, region.last_col,
                                     region.first_row, region.last_row)),
        ("AnalZ=", "%d" % run_hour),
    ]
    words = {key: "%s %s" % (key, value) for key, value in keys if key != field.drop_key}
    marker = "---" if not field.no_marker else "==="
    lines = [
        "%s %s = %s, 20 km grid %dx%d %s" % (marker * 8, region.code, region.name,
                                            simgrid.NX, simgrid.NY, marker * 8),
        "%s    %s %s" % (title, words.get("Param=", ""), words.get("Fcst=", "")),
        "%s %s %s" % (words.get("ValidZ=", ""), words.get("ValidLST=", ""), words.get("Day=", "")),
        "%s %s %s" % (words.get("Subgrid=", ""), words.get("Indexs=", ""), words.get("AnalZ=", "")),
    ]
    body = [" ".join(str(v) for v in row) for row in rows]
    if field.short_header:
        lines, body = [lines[0], lines[1] + " " + lines[2] + " " + lines[3]], []
    return ("\n".join(lines + body) + "\n").encode("ascii")


def _info(name, when, mode=0o100644):
    info = zipfile.ZipInfo(name, date_time=when.timetuple()[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3
    info.external_attr = mode << 16
    return info


def archive(entries, when):
    """A zip archive of (name, bytes) entries."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in entries:
            z.writestr(_info(name, when), data)
    return out.getvalue()


def symlink_archive(link_target, inner_name, data, when):
    """An entry "link" that is a symbolic link, then a file written through it."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        info = _info("link", when, mode=0o120777)
        info.compress_type = zipfile.ZIP_STORED
        z.writestr(info, link_target)
        z.writestr(_info("link/" + inner_name, when), data)
    return out.getvalue()


def bomb_archive(name, mebibytes, when):
    """One entry of `mebibytes` MiB of zeros, deflated to about a thousandth of that."""
    chunk = bytes(1 << 20)
    crc = 0
    for _ in range(mebibytes):
        crc = zlib.crc32(chunk, crc)
    # A full flush resets the packer, so every MiB packs to the same bytes: pack one, repeat it.
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    piece = packer.compress(chunk) + packer.flush(zlib.Z_FULL_FLUSH)
    data = piece * mebibytes + packer.flush()
    size = mebibytes << 20
    name_bytes = name.encode("ascii")
    dos_time = (when.hour << 11) | (when.minute << 5) | (when.second // 2)
    dos_date = ((when.year - 1980) << 9) | (when.month << 5) | when.day
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, dos_time, dos_date,
                        crc, len(data), size, len(name_bytes), 0) + name_bytes
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, dos_time, dos_date,
                          crc, len(data), size, len(name_bytes), 0, 0, 0, 0, 0o100644 << 16,
                          0) + name_bytes
    offset = len(local) + len(data)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), offset, 0)
    return local + data + central + end


def damaged(zip_bytes):
    """The archive cut off in the middle: no central directory, half the data."""
    return zip_bytes[: max(1, len(zip_bytes) // 2)]


def bad_crc(zip_bytes):
    """The archive whole, but one byte of the compressed data changed, so its check fails."""
    data = bytearray(zip_bytes)
    name_len = int.from_bytes(data[26:28], "little")
    extra_len = int.from_bytes(data[28:30], "little")
    start = 30 + name_len + extra_len
    data[start + 10] ^= 0xFF
    return bytes(data)


def stamp(date):
    return datetime.datetime(date.year, date.month, date.day, 12, 0, 0)
