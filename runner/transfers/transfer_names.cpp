/*
 * Makes and checks file names: it forces letter case, finds the lowest unused numeric extension,
 * refuses listed names that could leave the target folder, and prepares names for the log. The
 * checks of paths and command lines rely on the origin that a MarkedLine keeps for each byte.
 * Consecutive bytes of name origin form a run, and one scanner hands each run to the test its
 * caller supplies. Text of another origin is not judged itself, though the command-line test looks
 * at the bytes next to a run.
 */
#include "runner/transfers/transfer_names.h"

#include "platform/letter_case.h"
#include "platform/text.h"
#include "platform/windows_command_line.h"
#include "runner/script/log_escapes.h"

#include <algorithm>
#include <charconv>

namespace runner {

std::string CasedRemoteName(std::string_view name, bool forceLower, bool forceUpper) {
    if (forceLower) return platform::LowerCaseLetters(name);
    if (forceUpper) return platform::UpperCaseLetters(name);
    return std::string(name);
}

namespace {

// N when the extension is "." + N with N written as decimal without leading zeros.
std::optional<int> ExtensionNumber(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(dot + 1);
    // "a.007" does not take number 7, because the name made for 7 would be "a.7", which is a
    // different file.
    if (digits.empty() || digits.front() == '0') return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
// characters without the cast.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

bool IsDotName(std::string_view name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

std::optional<int> FirstFreeNumber(const std::vector<std::string>& names) {
    // With n names, one of 1 .. n + 1 is free.
    std::vector<bool> taken(names.size() + 2, false);
    // Numbers above the count of names plus one can be ignored, since a lower one must be free.
    // For a.1, a.2 and a.9 the slots run from 0 to 4, so 9 is dropped and 3 is returned. The test
    // for a positive number drops "a.-5", which from_chars reads as -5.
    for (const std::string& name : names)
        if (auto n = ExtensionNumber(name); n && *n > 0 && static_cast<std::size_t>(*n) < taken.size())
            taken[static_cast<std::size_t>(*n)] = true;
    for (std::size_t n = 1; n < taken.size() && n <= static_cast<std::size_t>(kHighestFileNumber); ++n)
        if (!taken[n]) return static_cast<int>(n);
    return std::nullopt;
}

bool IsSafeListedName(std::string_view name) {
    if (name.size() > kLongestLocalName) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || IsControl(c)) return false;
    // One ASCII letter before the colon makes a drive prefix, so "a:b" is refused and "ab:c" is
    // not.
    const bool drivePrefix = name.size() >= 2 && name[1] == ':' &&
                             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (drivePrefix) return false;
    // The part after the last colon is tested as a name of its own, which refuses "ab:" and
    // "ab:..".
    const std::size_t colon = name.rfind(':');
    return !IsDotName(name) && !IsDotName(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

namespace {

// The first run of bytes from a listing in `line` that `safe` refuses, given the run's bounds.
template <typename Safe>
std::optional<std::string> FirstUnsafeListedRun(const MarkedLine& line, Safe safe) {
    for (std::size_t at = 0; at < line.size();) {
        if (line.OriginAt(at) != Origin::Name) {
            ++at;
            continue;
        }
        // The run is extended to its full length before the test. Two listed names with no other
        // text between them are therefore judged as one name.
        std::size_t end = at;
        while (end < line.size() && line.OriginAt(end) == Origin::Name) ++end;
        std::string name = line.text().substr(at, end - at);
        if (!safe(name, at, end)) return name;
        at = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> UnsafeListedName(const MarkedLine& path) {
    return FirstUnsafeListedRun(path, [](const std::string& name, std::size_t, std::size_t) {
        return IsSafeListedName(name);
    });
}

std::optional<std::string> UnsafeListedNameInCommandLine(const MarkedLine& commandLine) {
    const std::string& text = commandLine.text();
    const auto arguments = platform::LocateCommandLineArguments(text);
    // A program takes an argument that begins with "-" for an option.
    const auto beginsOption = [&](std::size_t at, std::size_t end) {
        // Only an argument that starts inside the run counts. When the script's own text begins
        // the argument, as "out" does before a listed "-1", the "-" is no option and is let
        // through.
        return std::any_of(arguments.begin(), arguments.end(), [&](const platform::LocatedArgument& argument) {
            return argument.start >= at && argument.start < end && argument.text.starts_with('-');
        });
    };
    return FirstUnsafeListedRun(commandLine, [&](const std::string& name, std::size_t at, std::size_t end) {
        if (!IsSafeListedName(name) || name.find('"') != std::string::npos || beginsOption(at, end)) return false;
        if (name.find_first_of(" \t") == std::string::npos) return true;
        // A name with blanks needs a quote directly on each side. Quotes around a longer text do
        // not count: in "dir/my file" the byte before the listed name is "/", so the name is
        // refused. The bounds tests keep both lookups inside the text.
        return at > 0 && text[at - 1] == '"' && end < text.size() && text[end] == '"';
    });
}

std::string PrintableName(std::string_view name) { return EscapeControls(name); }

std::string QuotedLogName(std::string_view name) {
    constexpr std::size_t kShown = 64;
    const std::size_t characters = platform::CharacterCount(name);
    if (characters <= kShown) return "\"" + PrintableName(name) + "\"";
    // The cut is made by characters and before escaping, so it splits neither a multi-byte letter
    // nor a \xNN escape.
    return "\"" + PrintableName(name.substr(0, platform::CharacterOffset(name, kShown))) + "...\" (" +
           std::to_string(characters) + " characters)";
}

std::string RemoteFileName(std::string_view path) {
    const std::size_t separator = path.rfind('/');
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace runner
