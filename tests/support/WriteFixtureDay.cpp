// Writes the fixture day's store for today's date into a program folder, so the program shows
// a plotted day at once (used by tools/screenshot.sh).
#include <cstdio>

#include "FixtureDay.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fixture_day PROGRAM_FOLDER\n");
        return 2;
    }
    const glidara::DateTime today = glidara::SystemClock().local();
    return glidara::test::writeFixtureDay(argv[1], today.year, today.month, today.day) ? 0 : 1;
}
