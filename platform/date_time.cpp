/*
 * Turns broken-down local times into text by walking a format string of letter codes. The settings
 * come from the locale's strftime patterns, translated into those codes, and are kept in one
 * process-wide slot that current() fills on first use and set() replaces. FormatDateTime hands the
 * format to AppendFormatted, which calls itself when a code stands for a whole stored format.
 */
#include "platform/date_time.h"

#include "platform/text.h"

#include <langinfo.h>

#include <clocale>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// Indexed by dayOfWeek, so Sunday must come first; the names stay English whatever the locale.
const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// Indexed by (month + 11) % 12, so month 1 finds entry 0 and month 12 entry 11.
const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January", "February", "March", "April", "May", "June",
                                       "July", "August", "September", "October", "November",
                                       "December"};

// Empty until the first current() or set(); a function-local static, so it is ready even when
// another static initializer asks for it.
std::optional<FormatSettings>& Installed() {
    static std::optional<FormatSettings> settings;
    return settings;
}

// Turns a strftime pattern into the script language's codes.
std::string FromStrftime(std::string_view pattern, bool date) {
    // Copies plain characters and swaps each known % code: "%d.%m.%Y" gives "dd.mm.yyyy". An
    // unknown code is dropped, while the text around it stays.
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            result += pattern[i];
            continue;
        }
        switch (pattern[++i]) {
            case 'd': result += "dd"; break;
            case 'e': result += "d"; break;
            case 'm': result += "mm"; break;
            case 'y': case 'Y': result += "yyyy"; break;
            case 'b': result += "mmm"; break;
            case 'B': result += "mmmm"; break;
            case 'H': result += "hh"; break;
            // The hour code is the same for both clocks; the AMPM that %p adds is what later
            // switches to twelve hours.
            case 'I': result += "hh"; break;
            case 'M': result += "nn"; break;
            case 'S': result += "ss"; break;
            case 'p': result += "AMPM"; break;
            case 'T': result += "hh:nn:ss"; break;
            case 'D': result += "mm/dd/yyyy"; break;
            default: break;
        }
    }
    if (result.empty()) result = date ? "dd/mm/yyyy" : "hh:nn:ss";
    return result;
}

// The first character that is neither an ASCII letter nor a blank: "dd.mm.yyyy" gives '.', and a
// format of letters alone gives the fallback.
char FirstSeparator(std::string_view format, char fallback) {
    for (char c : format)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ')) return c;
    return fallback;
}

std::string Pad(int value, int width) {
    std::string digits = std::to_string(value);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
    return digits;
}

// Length of the run of one letter from i, in either case, so "Mmm" counts 3. Setting bit 0x20
// makes an ASCII letter lower case.
int Count(std::string_view format, std::size_t i, char letter) {
    int n = 0;
    while (i + n < format.size() && (format[i + n] | 0x20) == letter) ++n;
    return n;
}

void AppendFormatted(std::string& out, std::string_view format, const LocalDateTime& t,
                     const FormatSettings& s, int depth);

void AppendHour(std::string& out, const LocalDateTime& t, int count, bool twelveHour) {
    int hour = t.hour;
    if (twelveHour) {
        // Hours 0 and 12 both show as 12, 13 as 1.
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    out += Pad(hour, count >= 2 ? 2 : 1);
}

bool HasAmPm(std::string_view format) {
    std::string upper = UpperCase(format);
    return upper.find("AM/PM") != std::string::npos || upper.find("A/P") != std::string::npos ||
           upper.find("AMPM") != std::string::npos;
}

void AppendFormatted(std::string& out, std::string_view format, const LocalDateTime& t,
                     const FormatSettings& s, int depth) {
    // Stored formats can name each other or themselves ("c" inside the short date), so the depth
    // limit ends such a loop: levels 0 to 2 write, a deeper one adds nothing.
    if (depth > 2) return;
    // Decided before the walk, as the marker usually follows the hour it affects. A nested format
    // decides anew for itself.
    bool twelveHour = HasAmPm(format);
    bool lastWasHour = false;
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        char lower = static_cast<char>(c | 0x20);
        if (c == '"' || c == '\'') {
            // Quoted text goes out unread up to the same quote character; without a closing one,
            // the rest of the format is text.
            std::size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) end = format.size();
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == '/') { out += s.dateSeparator; ++i; continue; }
        if (c == ':') { out += s.timeSeparator; ++i; continue; }
        // The markers are tried before the letter codes, else the "a" would be copied and the "m"
        // read as a month or minute.
        if (StartsWithText(format.substr(i), "am/pm")) {
            out += t.hour < 12 ? (format[i] == 'a' ? "am" : "AM") : (format[i] == 'a' ? "pm" : "PM");
            i += 5;
            lastWasHour = false;
            continue;
        }
        if (StartsWithText(format.substr(i), "a/p")) {
            out += t.hour < 12 ? (format[i] == 'a' ? "a" : "A") : (format[i] == 'a' ? "p" : "P");
            i += 3;
            lastWasHour = false;
            continue;
        }
        if (StartsWithText(format.substr(i), "ampm")) {
            out += t.hour < 12 ? "AM" : "PM";
            i += 4;
            lastWasHour = false;
            continue;
        }
        int n = Count(format, i, lower);
        switch (lower) {
            case 'y':
                // 2024 gives "24" for one or two letters, "2024" for three or more.
                out += n <= 2 ? Pad(t.year % 100, 2) : Pad(t.year, 4);
                break;
            case 'm':
                // Right after an hour, one or two m's are minutes: "hh:mm" at 9:05 gives "09:05",
                // while "mm" elsewhere is the month.
                if (lastWasHour && n <= 2) out += Pad(t.minute, n == 2 ? 2 : 1);
                else if (n == 1) out += std::to_string(t.month);
                else if (n == 2) out += Pad(t.month, 2);
                else if (n == 3) out += kShortMonthNames[(t.month + 11) % 12];
                else out += kLongMonthNames[(t.month + 11) % 12];
                break;
            case 'd':
                if (n == 1) out += std::to_string(t.day);
                else if (n == 2) out += Pad(t.day, 2);
                else if (n == 3) out += kShortDayNames[t.dayOfWeek % 7];
                else if (n == 4) out += kLongDayNames[t.dayOfWeek % 7];
                else if (n == 5) AppendFormatted(out, s.shortDateFormat, t, s, depth + 1);
                else AppendFormatted(out, s.longDateFormat, t, s, depth + 1);
                break;
            case 'h': AppendHour(out, t, n, twelveHour); break;
            case 'n': out += Pad(t.minute, n >= 2 ? 2 : 1); break;
            case 's': out += Pad(t.second, n >= 2 ? 2 : 1); break;
            case 'z': out += Pad(t.millisecond, n >= 3 ? 3 : 1); break;
            case 't':
                AppendFormatted(out, n >= 2 ? s.longTimeFormat : s.shortTimeFormat, t, s, depth + 1);
                break;
            case 'c':
                AppendFormatted(out, s.shortDateFormat, t, s, depth + 1);
                out += ' ';
                AppendFormatted(out, s.longTimeFormat, t, s, depth + 1);
                break;
            default:
                out += c;
                // Copied one at a time, though n may have counted a run in mixed case: "Xx" keeps
                // both letters as written.
                n = 1;
                break;
        }
        // Only letters end an hour's reach: "m" after "hh", "hh-", "hh." or "hh_" is minutes.
        if (lower >= 'a' && lower <= 'z') lastWasHour = (lower == 'h');
        i += n;
    }
}

}  // namespace

FormatSettings FormatSettings::FromLocale() {
    FormatSettings settings;
    // nl_langinfo reads the locale in force, so LC_TIME takes the environment's locale for two
    // reads and then goes to "C".
    std::setlocale(LC_TIME, "");
    settings.shortDateFormat = FromStrftime(nl_langinfo(D_FMT), true);
    settings.longTimeFormat = FromStrftime(nl_langinfo(T_FMT), false);
    std::setlocale(LC_TIME, "C");
    // Must come before the loops below, which turn the separator found here into the code:
    // "dd.mm.yyyy" ends as "dd/mm/yyyy" with '.' as separator.
    settings.dateSeparator = FirstSeparator(settings.shortDateFormat, '/');
    settings.timeSeparator = FirstSeparator(settings.longTimeFormat, ':');
    // Literal separators become the separator codes, so both stay in step.
    for (char& c : settings.shortDateFormat)
        if (c == settings.dateSeparator) c = '/';
    for (char& c : settings.longTimeFormat)
        if (c == settings.timeSeparator) c = ':';
    return settings;
}

const FormatSettings& FormatSettings::current() {
    auto& installed = Installed();
    if (!installed) installed = FromLocale();
    return *installed;
}

void FormatSettings::set(const FormatSettings& settings) { Installed() = settings; }

LocalDateTime LocalDateTime::FromTimeT(std::time_t t, int millisecond) {
    std::tm parts{};
    localtime_r(&t, &parts);
    LocalDateTime result;
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    result.millisecond = millisecond;
    result.dayOfWeek = parts.tm_wday;
    return result;
}

LocalDateTime LocalDateTime::Now() {
    auto now = std::chrono::system_clock::now();
    // Keeps the part below one second, as 1500 ms since the epoch leaves 500; the time_t carries
    // the rest.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return FromTimeT(std::chrono::system_clock::to_time_t(now), static_cast<int>(ms));
}

std::string FormatDateTime(std::string_view format, const LocalDateTime& when,
                           const FormatSettings& settings) {
    std::string out;
    AppendFormatted(out, format, when, settings, 0);
    return out;
}

std::string DateTimeToStr(const LocalDateTime& when, const FormatSettings& settings) {
    return FormatDateTime(settings.shortDateFormat, when, settings) + " " +
           FormatDateTime(settings.longTimeFormat, when, settings);
}

std::string NowText() { return DateTimeToStr(LocalDateTime::Now()); }

}  // namespace platform
