#pragma once
// The date functions a line may call ("DATETOJULIAN(", "JULIANTODATE(", "MONTH(", "DAY(",
// "YEAR(", "DAYOFWEEK(") and the "[DATE:" / "[TIME:" tags of the current date and time, found
// only in the script's own text; a result made from outside text is outside.
#include "platform/date_time.h"
#include "runner/script/expansion_budget.h"
#include "runner/script/marked_line.h"

#include <functional>
#include <string>

namespace runner {

// Calls replaced by their results; when any was, " (" + the line as it came + ")" is written
// through `writeLog`. A call without ")" stops the expansion and nothing is written. A text that
// is no date (or no integer for "JULIANTODATE(") raises ConversionError.
void ExpandDateFunctions(MarkedLine& line, const platform::LocalDateTime& now, ExpansionBudget& budget,
                         const std::function<void(const std::string&)>& writeLog);

// "[DATE:" format "]" and "[TIME:" format "]" (every "m" there meaning minutes) replaced by the
// current date and time in that format, with ".", "/", "\" and ":" turned into "_". A format
// that gives nothing falls back to "yyyymmdd" or "hhnn".
void ExpandDateTimeTags(MarkedLine& line, const platform::LocalDateTime& now, ExpansionBudget& budget);

}  // namespace runner
