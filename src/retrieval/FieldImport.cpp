// Fields that come from files kept on disk go through the checks and the storing of a reply.

#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "forecast/ForecastTime.h"
#include "retrieval/Availability.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

void Retrieval::takeField(const BlipHeader& header, const std::string& source) {
    if (flags_.FilesReceived == 0 && flags_.FilesRejected == 0) {
        logRunStart();
    }
    // The field answers the request for its own date: the month and day checks compare it
    // with the date its store is named by.
    expectedDay_ = target_.date.day;
    expectedMonth_ = target_.date.month;
    flags_.NothingRequested = false;
    header_ = header;
    askedUrl_ = source;
    received_ = header_.header + header_.body;
    settled_ = true;

    const bool hasCell = header_.parameter && *header_.parameter >= 1 &&
                         *header_.parameter <= kParameterCount && header_.slot &&
                         *header_.slot >= 1 && *header_.slot <= kTimeSlots;
    if (!hasCell || header_.header.empty()) {
        // No cell to record it in: the field is only counted and logged.
        logLine("PAGE ERROR, asked for " + source + " and got confused with " +
                received_.substr(0, 300));
        logLine(header_.error);
        ++flags_.FilesRejected;
    } else {
        row_ = *header_.parameter;
        column_ = *header_.slot;
        settled_ = false;
        if (const FetchResult result = checkReply(); result != FetchResult::Nothing) {
            refuse(result);
        } else {
            accept();
        }
        endOfRequest();
    }
    received_.clear();
}

void Retrieval::logRefusal(const std::string& source, const std::string& reason) {
    logLine("NOT TAKEN: " + source + ": " + reason);
    logLine("");
}

void Retrieval::endFields() {
    if (log_.isOpen() && flags_.FilesReceived > 0) {
        logLine("GOT " + std::to_string(flags_.FilesReceived) + " FILES BUT ALSO GOT " +
                std::to_string(flags_.FilesRejected) + " FILES WITH ERRORS");
        logLine("Finished at " + generalDateText(clock_.local()));
        logLine("");
        logLine("");
        logLine("");
    }
    closeRunLog();
}

}  // namespace glidara
