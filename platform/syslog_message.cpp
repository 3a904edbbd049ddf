/*
 * Builds one syslog message in the RFC 5424 layout from an event, a time, a host name and a
 * process id. The source appears twice: cut and reduced to plain characters in the header, and in
 * full, with escapes, in the structured data. Control bytes in the source and the text are
 * replaced, so neither can break the message into lines.
 */
#include "platform/syslog_message.h"

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

constexpr int kFacilityUser = 1;
constexpr std::size_t kMaxAppName = 48;
constexpr std::size_t kMaxHostName = 255;

// PRINTUSASCII only, at most `limit` bytes; "-" (the nil value) when nothing is left.
std::string HeaderField(std::string_view text, std::size_t limit) {
    std::string field;
    for (unsigned char c : text) {
        if (field.size() == limit) break;
        // Works byte by byte: a blank becomes one underscore, a two-byte UTF-8 character two.
        field += (c >= 33 && c <= 126) ? static_cast<char>(c) : '_';
    }
    return field.empty() ? "-" : field;
}

std::string ParamValue(std::string_view text) {
    std::string value;
    // Control bytes go first; their replacement is made of # and digits, which need no backslash
    // here.
    for (char c : EscapeControlBytes(text)) {
        if (c == '"' || c == '\\' || c == ']') value += '\\';
        value += c;
    }
    return value;
}

std::string Timestamp(std::chrono::system_clock::time_point when) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    // Whole seconds go to the calendar fields and the rest to the fraction: 1500000 microseconds
    // give 00:00:01.500000 on 1 January 1970.
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(micros % 1000000));
    return text;
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
    std::string escaped;
    for (unsigned char c : text) {
        if (c < 32 || c == 127) {
            char octal[5];
            // Three octal digits are enough, as the highest byte that gets here is 127, or #177. A
            // newline becomes #012.
            std::snprintf(octal, sizeof octal, "#%03o", c);
            escaped += octal;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

std::string FormatSyslogMessage(const SyslogEvent& event, std::chrono::system_clock::time_point when,
                                std::string_view hostName, long processId) {
    // The severity takes the low three bits, so it must be 0 to 7 or it would change the facility.
    // Severity 3 gives 1 * 8 + 3 = 11.
    const int priority = kFacilityUser * 8 + static_cast<int>(event.severity);
    char eventId[11];
    std::snprintf(eventId, sizeof eventId, "0x%08X", static_cast<unsigned>(event.eventId));
    std::string message = "<" + std::to_string(priority) + ">1 " + Timestamp(when) + " " +
                          HeaderField(hostName, kMaxHostName) + " " + HeaderField(event.source, kMaxAppName) + " " +
                          std::to_string(processId) + " - ";
    message += "[halcrest@32473 eventId=\"" + std::string(eventId) + "\" category=\"" +
               std::to_string(event.category) + "\" source=\"" + ParamValue(event.source) + "\"]";
    // An empty text leaves out the separating blank too, so the message ends with the bracket.
    if (!event.text.empty()) message += " " + EscapeControlBytes(event.text);
    return message;
}

}  // namespace platform
