#pragma once
// Text-to-number and text-to-date conversions of the script language. A text that does not
// convert raises ConversionError, which reaches the line loop's error rule.
#include "runner/script/script_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

class ConversionError : public ScriptError {
public:
    // "'" + text + "' is not a valid " + what
    ConversionError(std::string_view text, std::string_view what);
    // The same message with "<hidden>" in place of the text, for lines whose secrets are hidden.
    const std::string& hiddenMessage() const { return hiddenMessage_; }

private:
    std::string hiddenMessage_;
};

// A 32-bit decimal integer with an optional sign.
int StrToInt(std::string_view text);
std::optional<int> TryStrToInt(std::string_view text);
// The same with 64 bits, for file sizes.
std::int64_t StrToInt64(std::string_view text);
std::optional<std::int64_t> TryStrToInt64(std::string_view text);

}  // namespace runner
