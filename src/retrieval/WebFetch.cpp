// One request to the provider: GetWeb fetches and unpacks it, CheckWebData checks and stores it.

#include <cmath>
#include <system_error>

#include "archive/cUnzip.h"
#include "common/Dialogs.h"
#include "common/Downloader.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "forecast/ProviderText.h"
#include "retrieval/Availability.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 2;

std::string firstChars(const std::string& text, std::size_t count) {
    return text.substr(0, count);
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string number(double value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

// The header as one log entry: its lines without the last line feed.
std::string headerLines(const std::string& header) {
    std::string text = header;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

Retrieval::Retrieval(fs::path programFolder, StatusGrid& grid, RunFlags& flags, Dialogs& dialogs,
                     const Clock& clock, Downloader& downloader, Progress& progress)
    : folder_(std::move(programFolder)),
      unzipFolder_(folder_ / kUnzipFolder),
      grid_(grid),
      flags_(flags),
      dialogs_(dialogs),
      clock_(clock),
      downloader_(downloader),
      progress_(progress),
      log_(folder_) {}

void Retrieval::setTarget(RunTarget target) {
    target_ = std::move(target);
    log_.setPassword(target_.password);
}

void Retrieval::setRequest(int row, int column, std::string fileName) {
    row_ = row;
    column_ = column;
    fileName_ = std::move(fileName);
}

void Retrieval::message(const std::string& text) {
    if (!quiet_) {
        dialogs_.message(text);
    }
}

void Retrieval::logLine(const std::string& line) {
    // The log is a record for the pilot; a failure to write it must not stop the run.
    static_cast<void>(log_.write(line));
}

void Retrieval::openRunLog() {
    if (const Status opened = log_.open(); !opened.ok()) {
        message(opened.message());
    }
}

void Retrieval::closeRunLog() {
    log_.close();
}

void Retrieval::emptyUnzipFolder() {
    std::error_code ignored;
    fs::create_directories(unzipFolder_, ignored);
    for (const auto& entry : fs::directory_iterator(unzipFolder_, ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
    fs::remove(unzipFolder_ / kReplyFile, ignored);
}

void Retrieval::GetWeb() {
    ForecastDay& day = *target_.day;
    GridCellView& label = grid_.cell(row_, column_);
    if (!label.visible) {
        label.caption.clear();
        label.visible = true;
    }
    const CellColour before = label.labelColour;
    label.labelColour = CellColour::Pink;
    steps_->repaint();

    if (!passesHourFilter(fileName_)) {
        // Nothing is asked for this hour: the label must not go on claiming a request.
        label.labelColour = before;
        return;
    }
    askedUrl_ = providerUrl(target_.server, RegionCode(target_.region).value_or(""), fileName_,
                            target_.userid, target_.password);
    emptyUnzipFolder();

    const fs::path replyFile = unzipFolder_ / kReplyFile;
    int errorNumber = 0;
    lastError_.clear();
    std::optional<std::string> raw;
    for (int attempt = 0; attempt < kAttempts && !raw; ++attempt) {
        const DownloadResult result = downloader_.download(askedUrl_, replyFile);
        if (!result.ok) {
            errorNumber = result.errorNumber;
            lastError_ = result.errorText;
        }
        std::error_code missing;
        if (fs::exists(replyFile, missing)) {
            raw = readWholeFile(replyFile);
            if (!raw) {
                raw = std::string();
            }
        }
    }
    const bool noReply = !raw;

    // The field text is read from the archive straight into memory: nothing of a reply is
    // written but "Data.zip", whatever names its entries carry.
    bool unpacked = false;
    Status unpackedStatus = Status::success();
    if (raw) {
        cUnzip unzip;
        unzip.ZipFile = replyFile;
        unzip.UnzipFolder = unzipFolder_;
        // A damaged or hostile archive is handled like a reply that is no archive at all.
        unpackedStatus = unzip.ReadFirstFile(received_);
        unpacked = unpackedStatus.ok();
        std::error_code ignored;
        fs::remove(replyFile, ignored);
    }
    // Why there is no field, in the transfer's words or the archive's, for the log and the run.
    failureReason_.clear();
    if (!unpacked) {
        failureReason_ = log_.filtered(!lastError_.empty() ? lastError_
                                       : noReply           ? std::string("no reply")
                                                           : unpackedStatus.message());
    }

    if (unpacked) {
        if (day.headerProbe) {
            const std::size_t marker = received_.find("---");
            if (marker != std::string::npos) {
                parseHeader(received_, marker);
            } else {
                header_.header.clear();
            }
            day.headerProbe = false;
        } else {
            CheckWebData();
        }
        received_.clear();
    } else {
        notAnArchive(raw.value_or(""), noReply, errorNumber);
    }
    if (label.labelColour == CellColour::Pink) {
        label.labelColour = before;
    }
    steps_->repaint();
}

void Retrieval::notAnArchive(const std::string& raw, bool noReply, int errorNumber) {
    header_.header.clear();
    target_.day->headerProbe = false;
    received_ = trim(raw);
    if (received_.find("Registration System") != std::string::npos) {
        message(
            "Your data request has been refused by Dr. Tarvel.  Please make sure your Dr. Tarvel "
            "Username and Password are correct.");
        received_ =
            " ERROR => Sent to Dr. Tarvels Registration Page =>" + firstChars(received_, 200);
        refused_ = true;
    }
    const DateTime now = clock_.local();
    const std::string shownUrl = maskedUrl(askedUrl_);
    const std::string got = firstChars(received_, 2000);
    logLine("");
    logLine(printZones({dateText(now), timeText(now), "Asked for " + shownUrl}));
    logLine("Got66 =>" + got + "<= End");
    if (!failureReason_.empty()) {
        logLine("Failed: " + failureReason_);
    }
    if (isBlank(got)) {
        if (!noReply) {
            message("Error " + std::to_string(errorNumber) + " Asked for " + shownUrl + "\r\n" +
                    "And got no response, possibly a bad internet connection or a firewall.");
        }
        logLine("GDATA66 len=" + std::to_string(raw.size()) + " =>" + firstChars(raw, 80) +
                "<= End");
    }
    logLine("");
    received_.clear();
}

bool Retrieval::parseHeader(const std::string& text, std::size_t marker) {
    const Status parsed = GetHeaderDataFromText(header_, std::string_view(text).substr(marker + 1));
    // A damaged header goes to the log with the request; an unknown parameter means the
    // program needs an update, which the pilot is told unless the run is quiet.
    if (parsed.kind() == StatusKind::Refused) {
        message(parsed.message());
    }
    return !header_.header.empty();
}

void Retrieval::writeRecord(int code) {
    ForecastDay& day = *target_.day;
    DownloadRecord& record = day.status.at(row_, column_);
    record = {};
    record[0] = static_cast<std::int16_t>(code);
    const DateTime now = clock_.local();
    if (code != 6 || !header_.header.empty()) {
        const auto value = [](const auto& field) -> std::int16_t {
            return field ? roundToInt16(static_cast<double>(*field)) : std::int16_t{0};
        };
        record[1] = static_cast<std::int16_t>(row_);
        record[2] = value(header_.validZ);
        record[3] = value(header_.month);
        record[4] = value(header_.day);
        record[5] = value(header_.year);
        record[6] = value(header_.weekday);
        record[7] = value(header_.validLST);
        record[8] = value(header_.fcst);
        record[9] = value(header_.region);
        record[10] = value(header_.analZ);
        record[11] = 0;
        if (header_.indexs) {
            for (std::size_t i = 0; i < 4; ++i) {
                record[12 + i] = roundToInt16((*header_.indexs)[i]);
            }
        }
    }
    record[16] = static_cast<std::int16_t>(now.year);
    record[17] = static_cast<std::int16_t>(now.month);
    record[18] = static_cast<std::int16_t>(now.day);
    record[19] = static_cast<std::int16_t>(now.hour);
    record[20] = static_cast<std::int16_t>(now.minute);
    record[21] = static_cast<std::int16_t>(now.second);
    day.dataChanged = true;
}

void Retrieval::checkFailed(int code, const std::string& caption, const std::string& text) {
    GridCellView& label = grid_.cell(row_, column_);
    label.labelColour = CellColour::Red;
    label.caption = caption;
    logLine(text + maskedUrl(askedUrl_) + " and got:");
    if (code == 6) {
        logLine(header_.error);
    }
    logLine(headerLines(header_.header));
    logLine("");
}

void Retrieval::pageError() {
    ForecastDay& day = *target_.day;
    logLine("PAGE ERROR, asked for " + maskedUrl(askedUrl_) + " and got confused with " +
            firstChars(received_, 300));
    logLine(header_.error);
    if (day.status.at(row_, column_)[0] == -1) {
        return;
    }
    header_.header.clear();
    writeRecord(6);
    GridCellView& label = grid_.cell(row_, column_);
    label.labelColour = CellColour::Orange;
    label.caption = "na";
    grid_.SetCellTips(row_, column_);
    ++flags_.FilesRejected;
}

void Retrieval::endOfRequest() {
    GridCellView& label = grid_.cell(row_, column_);
    if (label.labelColour == CellColour::Pink) {
        label.labelColour = target_.day->status.at(row_, column_)[0] == 1 ? CellColour::ButtonFace
                                                                          : CellColour::Green;
    }
}

void Retrieval::CheckWebData() {
    ForecastDay& day = *target_.day;
    const std::size_t marker = received_.find("---");
    bool parsed = false;

    if (flags_.FilesReceived == 0 && flags_.FilesRejected == 0) {
        if (expectedDay_ == 0) {
            expectedDay_ = target_.date.day;
            expectedMonth_ = target_.date.month;
        }
        openRunLog();
        const DateTime now = clock_.local();
        logLine("");
        logLine("DOWNLOADING FILES FOR " + RegionCode(target_.region).value_or(""));
        logLine("THIS EXPECTED DAY IS " + std::to_string(target_.date.day));
        logLine("THIS EXPECTED MONTH IS " + std::to_string(target_.date.month));
        logLine("THIS DOWNLOAD WAS STARTED AT " + timeText(now) + " on " + dateText(now));
        logLine("");
        if (flags_.NothingRequested) {
            if (marker != std::string::npos) {
                parsed = true;
                if (!parseHeader(received_, marker)) {
                    pageError();
                    endOfRequest();
                    return;
                }
            }
            // A new set: the day starts empty, sized by the header when there is one.
            flags_.NothingRequested = false;
            if (parsed && header_.parsed()) {
                day.nx = static_cast<int>(*header_.nx);
                day.ny = *header_.ny;
            }
            day.grid.resize(day.nx, day.ny);
            day.status.clear();
        }
    }
    if (marker == std::string::npos || (!parsed && !parseHeader(received_, marker))) {
        pageError();
        endOfRequest();
        return;
    }

    int code = 0;
    const auto fail = [&](int failed, const std::string& caption, const std::string& text) {
        code = failed;
        checkFailed(failed, caption, text);
    };
    if (header_.slot != column_) {
        fail(1, "T", "TIME error, asked for ");
    }
    if (header_.parameter != row_) {
        fail(2, "P", "PARAMETER error, asked for ");
    }
    if (!header_.month || std::lround(*header_.month) != expectedMonth_) {
        fail(3, "M", "MONTH error, asked for ");
    }
    if (!header_.day || std::lround(*header_.day) != expectedDay_) {
        fail(4, "D", "DAY error, asked for ");
    }
    if (header_.region != target_.region) {
        const std::size_t at = header_.header.find(" =");
        fail(5, at != std::string::npos && at >= 2 ? header_.header.substr(at - 2, 2) : "",
             "REGION error, asked for ");
    }
    if (!header_.error.empty()) {
        fail(6, "H", "HEADER error, asked for ");
    }
    // The values go into the day's grid, so a field of another size can only be taken while the
    // day holds no values yet.
    if (code == 0 &&
        (static_cast<int>(*header_.nx) != day.grid.nx() || *header_.ny != day.grid.ny())) {
        bool holdsData = false;
        for (int r = 1; r <= kParameterCount && !holdsData; ++r) {
            for (int t = 1; t <= kTimeSlots && !holdsData; ++t) {
                holdsData = day.status.at(r, t)[0] == -1;
            }
        }
        if (holdsData) {
            header_.error = "Grid of " + number(*header_.nx) + " x " + std::to_string(*header_.ny) +
                            " where the day holds " + std::to_string(day.grid.nx()) + " x " +
                            std::to_string(day.grid.ny());
            fail(6, "H", "HEADER error, asked for ");
        } else {
            day.nx = static_cast<int>(*header_.nx);
            day.ny = *header_.ny;
            day.grid.resize(day.nx, day.ny);
        }
    }

    DownloadRecord& record = day.status.at(row_, column_);
    GridCellView& label = grid_.cell(row_, column_);
    if (code != 0) {
        ++flags_.FilesRejected;
        if (record[0] != -1) {
            writeRecord(code);
            grid_.SetCellTips(row_, column_);
        }
        endOfRequest();
        return;
    }

    const int period = static_cast<int>(std::lround(header_.fcst.value_or(0)));
    label.caption = std::to_string(period) + "hr";
    const int held = record[8];
    const bool accepted = held > period || held == 0 || record[0] > 0;
    if (!accepted) {
        ++flags_.FilesRejected;
        if (period > held) {
            logLine("FORECAST ERROR, asked for " + maskedUrl(askedUrl_) +
                    " and got greater forecast period than already have.");
            logLine("");
        }
        endOfRequest();
        return;
    }
    label.timeColour = CellColour::ButtonFace;
    label.labelColour = CellColour::Green;
    label.bold = true;
    ++flags_.FilesReceived;
    writeRecord(-1);

    int offset = record[7] - record[2];
    if (offset > 12) {
        offset -= 24;
    }
    if (offset != target_.zuluOffset) {
        target_.zuluOffset = offset;
        steps_->learnZuluOffset(offset);
    }
    grid_.SetCellTips(row_, column_);
    readFieldBody(header_, day.grid);
    logLine("      Got: " + maskedUrl(askedUrl_));
    logLine("");
    endOfRequest();
}

}  // namespace glidara
