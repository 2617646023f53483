// Start to the first plotted map: the window program started anew, as a process of its own, on
// a prepared program folder that holds a full day for today (15 parameters at 16 hours) and no
// provider, timed until its main window has painted the plot; and the program's resident memory
// at that moment. Every question is declined, so nothing waits for a pilot. Each figure is the
// median of several starts after one that warms the file caches.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FixtureDay.h"
#include "app/SampleMap.h"
#include "common/Dialogs.h"
#include "ui/Program.h"

extern char** environ;

namespace {

using namespace glidara;
namespace fs = std::filesystem;

constexpr int kStarts = 7;

// The answers of a pilot who declines everything: no fetch, no account, no file.
class DecliningDialogs : public Dialogs {
  public:
    void message(const std::string&) override {}
    std::optional<std::string> ask(const std::string&, const std::string&,
                                   const std::string&) override {
        return std::nullopt;
    }
    bool askYesNo(const std::string&, bool) override { return false; }
};

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

// The child: the program itself, ended once it has shown the plot.
int oneStart(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::vector<char*> args = {argv[0], const_cast<char*>("--home"), argv[2]};
    int count = static_cast<int>(args.size());
    QApplication app(count, args.data());
    static_cast<void>(argc);
    DecliningDialogs dialogs;
    ProgramHooks hooks;
    hooks.dialogs = &dialogs;
    hooks.firstPlotShown = [] {
        std::printf("%.1f\n", residentMegabytes());
        std::fflush(stdout);
        QApplication::exit(0);
    };
    return runProgram(GLIDARA_DATA_DIR, hooks);
}

// A full day for today over the sample map's region.
bool writeFullDay(const fs::path& home) {
    const DateTime today = SystemClock().local();
    ForecastDay day = test::fixtureDay(today.year, today.month, today.day);
    const DownloadRecord pattern = day.status.at(1, test::kFixtureSlot);
    for (int p = 1; p <= kParameterCount; ++p) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            DownloadRecord& r = day.status.at(p, t);
            r = pattern;
            r.setParameter(static_cast<std::int16_t>(p));
            r.setValidZulu(static_cast<std::int16_t>(t + 11));
            r.setValidLocal(static_cast<std::int16_t>(t + 7));
            for (int j = 1; j <= day.nx; ++j) {
                for (int i = 1; i <= day.ny; ++i) {
                    day.grid.at(p, t, j, i) = static_cast<std::int16_t>(
                        day.grid.at(1, test::kFixtureSlot, j, i) + 10 * p + t);
                }
            }
        }
    }
    const fs::path folder = home / std::string(kStoreFolder);
    fs::create_directories(folder);
    const Result<bool> saved = saveDayStore(day, folder, "NE", false);
    return saved.ok() && *saved;
}

struct Start {
    double milliseconds = 0;
    double megabytes = 0;
};

// One start of the program in a process of its own, timed from before the process is made.
Start timeOneStart(const char* self, const fs::path& home) {
    int out[2];
    if (::pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The toolkit's notes on the offscreen platform would fill the report.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string homeText = home.string();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--one-start"),
                    const_cast<char*>(homeText.c_str()), nullptr};
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Start start;
    if (spawned == 0) {
        char line[64] = {};
        const ssize_t n = ::read(out[0], line, sizeof line - 1);
        start.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        start.megabytes = n > 0 ? std::atof(line) : 0;
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(out[0]);
    return start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--one-start") == 0) {
        return oneStart(argc, argv);
    }
    const fs::path home =
        fs::temp_directory_path() / ("glidara-start-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    if (!prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok() || !writeFullDay(home)) {
        std::fprintf(stderr, "could not prepare %s\n", home.c_str());
        return 1;
    }
    std::ofstream(home / "program.ini") << "Current Map = Mifflin\r\nUserid = demo\r\n"
                                           "Password = demo\r\nCurrent Parameter = 1\r\n";
    // A closed port on this machine: no provider answers.
    std::ofstream(home / "Provider.txt") << "http://127.0.0.1:9\r\n";

    timeOneStart(argv[0], home);
    std::vector<double> times;
    std::vector<double> memory;
    for (int n = 0; n < kStarts; ++n) {
        const Start start = timeOneStart(argv[0], home);
        if (start.megabytes <= 0) {
            std::fprintf(stderr, "the program did not show a plotted map\n");
            fs::remove_all(home);
            return 1;
        }
        times.push_back(start.milliseconds);
        memory.push_back(start.megabytes);
    }
    fs::remove_all(home);
    std::printf("start to the first plotted map (median of %d): %.0f ms (goal <= 300 ms)\n",
                kStarts, median(times));
    std::printf("resident memory with a full day held (median): %.0f MB (goal <= 150 MB)\n",
                median(memory));
    return 0;
}
