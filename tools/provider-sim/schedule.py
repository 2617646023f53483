"""When each forecast period of each valid hour appears on the server ("Availability.txt").

Run as a script, it prints the table that our rule gives, in the file's own format.
"""

import datetime
import sys

# The 16 valid Zulu hours of a forecast day, in column order.
VALID_HOURS = list(range(12, 24)) + [0, 1, 2, 3]
# Forecast periods in hours, in line order (k = 1..7).
PERIODS = [6, 9, 12, 15, 18, 21, 24]

# The model runs every hour; the runs at 00Z, 03Z, ... 21Z reach 24 hours ahead, the runs in
# between only 12 hours, so a longer period from one of those runs is never published.
LONG_RUN_EVERY_HOURS = 3
SHORT_RUN_REACH_HOURS = 12
READY_AFTER_MINUTES = 90
# Files are made for every third valid hour of the day and for each of the early hours.
def is_file_hour(valid_hour):
    return valid_hour % 3 == 0 or valid_hour <= 3


NOT_PUBLISHED = "00:00"


def rule_minutes(valid_hour, period):
    """Minutes after midnight (Zulu) when the file appears, or None when no run reaches it."""
    if not is_file_hour(valid_hour):
        return None
    run_hour = (valid_hour - period) % 24
    if run_hour % LONG_RUN_EVERY_HOURS != 0 and period > SHORT_RUN_REACH_HOURS:
        return None
    return (run_hour * 60 + READY_AFTER_MINUTES) % (24 * 60)


def format_minutes(minutes):
    if minutes is None:
        return NOT_PUBLISHED
    return "%d:%02d" % (minutes // 60, minutes % 60)


def table_text():
    """The whole file as our rule gives it, CRLF lines."""
    lines = ["Fcst\t" + "\t".join("%02dZ" % h for h in VALID_HOURS)]
    for period in PERIODS:
        cells = [format_minutes(rule_minutes(h, period)) for h in VALID_HOURS]
        lines.append("%d hr\t" % period + "\t".join(cells))
    return "".join(line + "\r\n" for line in lines)


def parse_time(field):
    """Minutes after midnight of an "h:mm" field; None for "00:00", empty or unreadable text."""
    field = field.strip()
    hours, sep, mins = field.partition(":")
    if not sep or not hours.isdigit() or not mins.isdigit():
        return None
    value = int(hours) * 60 + int(mins)
    if value == 0 or int(hours) > 23 or int(mins) > 59:
        return None
    return value


class Schedule:
    """The availability table: minutes[period][valid hour] or None when not published."""

    def __init__(self, minutes):
        self.minutes = minutes

    @classmethod
    def load(cls, path):
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
        minutes = {p: {h: None for h in VALID_HOURS} for p in PERIODS}
        for k, period in enumerate(PERIODS, start=1):
            if k >= len(lines):
                break
            fields = lines[k].split("\t")[1:]
            for col, hour in enumerate(VALID_HOURS):
                if col < len(fields):
                    minutes[period][hour] = parse_time(fields[col])
        return cls(minutes)

    def published(self, valid_hour, set_date, now):
        """Periods of the hour whose file is on the server at `now` (UTC) for the set of `set_date`."""
        midnight = datetime.datetime.combine(set_date, datetime.time(0, 0), datetime.timezone.utc)
        out = []
        for period in PERIODS:
            m = self.minutes.get(period, {}).get(valid_hour)
            if m is not None and midnight + datetime.timedelta(minutes=m) <= now:
                out.append(period)
        return out

    def served_period(self, valid_hour, set_date, now):
        """The shortest period on the server, or None when none has appeared yet."""
        periods = self.published(valid_hour, set_date, now)
        return min(periods) if periods else None


if __name__ == "__main__":
    sys.stdout.buffer.write(table_text().encode("ascii"))
