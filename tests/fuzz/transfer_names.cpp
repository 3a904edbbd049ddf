// What a listing hands the transfer commands: date texts, size texts and names. Every date
// format is tried; a name the safety test accepts must be a plain file name.
#include "runner/transfers/listed_size.h"
#include "runner/transfers/transfer_dates.h"
#include "runner/transfers/transfer_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

platform::FormatSettings Format(std::uint8_t pick) {
    platform::FormatSettings format;
    static constexpr const char* kDates[] = {"dd/mm/yyyy", "m/d/yyyy", "yyyy-mm-dd", "yyyy. mm. dd."};
    static constexpr char kSeparators[] = {'/', '/', '-', '.'};
    format.shortDateFormat = kDates[pick & 3];
    format.dateSeparator = kSeparators[pick & 3];
    format.timeSeparator = (pick & 4) != 0 ? '.' : ':';
    return format;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)runner::StrToWallTime(text, 2025, Format(data[0]));
    (void)runner::ParseListedSize(text);
    (void)runner::PrintableName(text);
    if (runner::IsSafeListedName(text) &&
        (text.find_first_of("/\\") != std::string_view::npos || text == "." || text == ".."))
        std::abort();
    return 0;
}
