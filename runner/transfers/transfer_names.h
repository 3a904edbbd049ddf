#pragma once
// Names that transfers make up: the forced case of uploaded names, numbered names that never
// overwrite a file, and the test that keeps a name from a remote listing inside the local
// target folder.
#include "runner/script/marked_line.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// The remote name of an upload: lower case when forced lower, else upper case when forced upper.
std::string CasedRemoteName(std::string_view name, bool forceLower, bool forceUpper);

constexpr int kHighestFileNumber = 99999999;

// The first number N from 1 that none of the names has as its extension (the part from its last
// "."), written exactly "." + N; nothing when every number up to kHighestFileNumber is taken.
std::optional<int> FirstFreeNumber(const std::vector<std::string>& names);

// The longest name a local file may have (bytes).
constexpr std::size_t kLongestLocalName = 255;

// A listed name that is safe as a local file name: no "/", "\", control character, drive
// prefix, nor a name (or a part after ":") that is empty, "." or ".."; and not longer than a
// local file name may be.
bool IsSafeListedName(std::string_view name);
// The first name from a listing in a local path (a run of bytes of that origin) that is not a
// safe listed name, so that it would not stay one name in the folder the script's own text
// names; nothing when every one is safe.
std::optional<std::string> UnsafeListedName(const MarkedLine& path);
// The same for a command line that is split into a program's arguments: a listed name must also
// stay inside one argument as it stands, so it holds no quote, and blanks only when the script's
// own quotes enclose it; and it never begins an argument with "-", as an option of the program.
std::optional<std::string> UnsafeListedNameInCommandLine(const MarkedLine& commandLine);
// The name for a log line: control characters and DEL written as \xNN.
std::string PrintableName(std::string_view name);
// The printable name in double quotes; one of more than 64 characters (platform/text.h: a byte
// that starts no UTF-8 letter is one too) shows its first 64, then "..." and its length in
// characters: "abc..." (20000 characters).
std::string QuotedLogName(std::string_view name);

// The file-name part of a remote path: after the last "/". On Linux ":" and "\" belong to a name.
[[nodiscard]] std::string RemoteFileName(std::string_view path);

}  // namespace runner
