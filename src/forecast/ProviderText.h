#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/Status.h"
#include "forecast/FieldHeader.h"

namespace glidara {

class DataGrid;

// Parses a provider field text (starting after the first hyphen of its "---" marker line) into
// `header`: the keys of the first four lines, the derived grid size and time slot, and the body
// text. Success matches header.parsed(). A damaged header is Corrupt, with header.error, the
// line for the run's log, as its message; a header whose grid lies outside the model grid or
// whose valid hour has no time slot is damaged too, so nothing is ever sized from it. An unknown
// parameter is Refused: header.error holds the log line and the message is the sentence the
// user is shown, since the program needs an update to read such files.
Status readFieldHeader(FieldHeader& header, std::string_view fieldText);

// The grid size and time slot of a header whose bounds and valid hour are set (a parse, or a
// header read from another layout), checked as a parse checks them: unless the header already
// holds an error, a grid outside the model grid or an hour without a slot sets header.error.
void deriveGridAndSlot(FieldHeader& header);

// Word `n` (from 1) after `key` in the header text, or empty with header.error set.
std::string headerWord(FieldHeader& header, std::string_view key, int n);

// Why a parsed header's body cannot be a whole field: "Only N of M values" when it holds fewer
// values than its grid's nx × ny (a file cut short, or still being written); nothing when it
// holds them all. Values beyond nx × ny are not wanted and not counted.
std::optional<std::string> missingValues(const FieldHeader& header);

// Reads a parsed header's body into the plane [parameter][slot] of `grid`, which must already
// have the header's grid size: ny rows of nx values, the first nx × ny of the body. Returns
// false, touching nothing, when the header did not parse, does not fit the grid or its body is
// cut short (missingValues).
bool readFieldBody(const FieldHeader& header, DataGrid& grid);

}  // namespace glidara
