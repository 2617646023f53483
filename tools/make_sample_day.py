#!/usr/bin/env python3
"""Writes the field files of the sample day that Glidara delivers beside the sample map.

The day is the provider simulator's synthetic soaring day over the sample map's region (NE) on
SAMPLE_DATE: every parameter at every hour a retrieval fetches (12Z, 15Z, 18Z, 21Z and 00Z to
03Z) as the 6 hr forecast, as the simulator serves it once the day is over. The files are
written into FOLDER; tools/make_sample_day.sh imports them into a day store with glidara-cli.
The date must stay equal to kSampleDay in src/app/SampleMap.h.
"""

import datetime
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "provider-sim"))

import fieldtext  # noqa: E402
import simgrid  # noqa: E402
import weather  # noqa: E402

SAMPLE_DATE = datetime.date(2026, 6, 20)
REGION = "NE"
HOURS = [12, 15, 18, 21, 0, 1, 2, 3]
PERIOD = 6


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample_day.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    region = simgrid.REGIONS[REGION]
    for code in weather.CODES:
        for hour in HOURS:
            field = fieldtext.Field(code, region, SAMPLE_DATE, hour, PERIOD)
            name = "%s.%dz.data" % (code, hour)
            with open(os.path.join(folder, name), "wb") as out:
                out.write(fieldtext.field_text(field))


if __name__ == "__main__":
    main()
