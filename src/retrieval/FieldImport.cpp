// Fields that come from files kept on disk go through the checks and the storing of a reply.

#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "forecast/ForecastTime.h"
#include "retrieval/Availability.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace {

// Why a field that failed a check was refused, as a pilot reads it.
std::string refusalReason(FetchResult result, const FieldHeader& header) {
    switch (result) {
        case FetchResult::Time:
            return "its hour is not the one its header gives";
        case FetchResult::Parameter:
            return "its parameter is not the one its header gives";
        case FetchResult::Month:
        case FetchResult::Day:
            return "its date is not the one of its store";
        case FetchResult::Region:
            return "its region is not the one of its store";
        default:
            return !header.error.empty() ? header.error
                                         : "its grid does not fit the model grid of its region";
    }
}

}  // namespace

Retrieval::TakenField Retrieval::takeField(const FieldHeader& header, const std::string& source) {
    if (!log_.isOpen()) {
        logRunStart();
    }
    // The field answers the request for its own date: the month and day checks compare it
    // with the date its store is named by.
    expectedDay_ = target_.date.day;
    expectedMonth_ = target_.date.month;
    flags_.nothingRequested = false;
    header_ = header;
    askedUrl_ = source;
    received_ = header_.header + header_.body;
    settled_ = true;

    TakenField taken;
    const bool hasCell = header_.parameter && *header_.parameter >= 1 &&
                         *header_.parameter <= kParameterCount && header_.slot &&
                         *header_.slot >= 1 && *header_.slot <= kTimeSlots;
    if (!hasCell || header_.header.empty()) {
        // No cell to record it in: the field is only counted and logged.
        logLine("PAGE ERROR, asked for " + source + " and got confused with " +
                received_.substr(0, 300));
        logLine(header_.error);
        ++flags_.filesRejected;
        taken = {TakenField::Verdict::Refused,
                 !header_.error.empty() ? header_.error
                                        : std::string("no parameter and hour the day can hold")};
    } else {
        row_ = *header_.parameter;
        column_ = *header_.slot;
        settled_ = false;
        if (const FetchResult result = checkReply(); result != FetchResult::Nothing) {
            refuse(result);
            taken = {TakenField::Verdict::Refused, refusalReason(result, header_)};
        } else {
            const int before = flags_.filesReceived;
            accept();
            if (flags_.filesReceived == before) {
                // Nothing wrong with it: the day holds the field already, or a better one.
                --flags_.filesRejected;
                taken = {
                    TakenField::Verdict::AlreadyHeld,
                    "the day already holds this parameter and hour with a forecast "
                    "period of " +
                        std::to_string(target_.day->status.at(row_, column_).forecastPeriod()) +
                        "hr"};
            }
        }
        endOfRequest();
    }
    received_.clear();
    return taken;
}

void Retrieval::logRefusal(const std::string& source, const std::string& reason) {
    logLine("NOT TAKEN: " + source + ": " + reason);
    logLine("");
}

void Retrieval::endFields() {
    if (log_.isOpen() && flags_.filesReceived > 0) {
        logLine("GOT " + std::to_string(flags_.filesReceived) + " FILES BUT ALSO GOT " +
                std::to_string(flags_.filesRejected) + " FILES WITH ERRORS");
        logLine("Finished at " + generalDateText(clock_.local()));
        logLine("");
        logLine("");
        logLine("");
    }
    closeRunLog();
}

}  // namespace glidara
