/*
 * Holds the table of activities the scripting wizard offers and turns one activity plus its field
 * texts into script lines. Callers read the table through ActivityKinds() and hand a position in
 * it, with the texts, to SubmitActivity(). That function checks the kind's condition on the texts
 * as typed, strips quotes where the table asks for it, adjusts the arguments for three of the line
 * shapes and lets CommandLine() lay out the command. The prefill functions at the end use the same
 * quote and file-name rules. The only data kept between calls is the constant table.
 */
#include "editor/core/wizard_activities.h"

#include "editor/core/script_quoting.h"
#include "platform/fields.h"
#include "platform/text.h"

#include <cmath>
#include <cstdlib>

namespace editor {

namespace {

using K = FieldKind;
using S = LineShape;
using C = SubmitCondition;

// A row that gives only label and name gets a plain text field that starts empty. The texts are
// kept as views, so they must outlive the table, as string literals do.
constexpr ActivityField F(std::string_view label, std::string_view name, K kind = K::Text,
                          std::string_view initial = {}) {
    return {label, name, kind, initial};
}

constexpr std::string_view kTransferNote =
    "Do you want to change the transfer type?\n\nWarning: files that are not plain text are corrupted "
    "when they are transferred in ASCII mode.";
constexpr std::string_view kBinaryNote =
    "Do you want to change the transfer type?\n\nWarning: text files keep their line ends unchanged "
    "in BINARY mode, so they may not read well on the other system.";
constexpr std::string_view kCaseNote =
    "Do you want to change how the letters of file names are written?\n\nNote: the names of files on "
    "case-sensitive systems (such as Unix) change with it.";

// Lets a row leave out its last two members, which means no note and the focus on field 0. Both
// arrays have two places whatever the row needs; fieldCount says how many are in use and has to
// agree with the fields listed.
constexpr ActivityKind A(std::string_view entry, std::string_view word, std::array<ActivityField, 2> fields,
                         int fieldCount, std::array<bool, 2> trimQuotes, bool cleared, S shape, C condition,
                         std::string_view note = {}, int focusField = 0) {
    return {entry, word, fields, fieldCount, trimQuotes, cleared, shape, condition, note, focusField};
}

// Names for the trimQuotes flags. Tq sends a field through ChooserQuotesRemoved(); Typed passes it
// on unchanged, outer blanks and quotes included. A short pair such as {Tq} has false in its
// second place.
constexpr bool Tq = true;
constexpr bool Typed = false;

// A kind's index is its place here, so moving a row changes what an index given to
// SubmitActivity() means. A row with FirstNotEmpty needs at least one field and one with
// BothNotEmpty needs two, because ConditionHolds() reads those places unchecked; SendFile and
// GetFile need two for the same reason. The size is written out: with fewer rows than it says, the
// array would end in empty kinds.
const std::array<ActivityKind, 36> kKinds{{
    A("Change remote working directory", "Remote-CD", {F("Change remote Directory to:", "Edit9")}, 1, {Typed},
      true, S::Arguments, C::FirstNotEmpty),
    A("Change local working directory", "Local-CD", {F("Change local Directory to:", "DirectoryEdit1", K::Folder)}, 1,
      {Tq}, true, S::Arguments, C::FirstNotEmpty),
    A("Change to ASCII transfer", "ASCII", {}, 0, {}, false, S::FixedLine, C::Always, kTransferNote, -1),
    A("Change to BINARY transfer", "BINARY", {}, 0, {}, false, S::FixedLine, C::Always, kBinaryNote, -1),
    A("Force LOWERcase letters in filenames", "FORCELOWERON", {}, 0, {}, false, S::FixedLine, C::Always, kCaseNote, -1),
    A("Force UPPERcase letters in filenames", "FORCEUPPERON", {}, 0, {}, false, S::FixedLine, C::Always, kCaseNote, -1),
    A("Stop forcing LOWERcase letters in filenames", "FORCELOWEROFF", {}, 0, {}, false, S::FixedLine, C::Always,
      kCaseNote, -1),
    A("Stop forcing UPPERcase letters in filenames", "FORCEUPPEROFF", {}, 0, {}, false, S::FixedLine, C::Always,
      kCaseNote, -1),
    A("Send a file to remote host", "send",
      {F("File to send to remote:", "FilenameEdit1", K::FileName), F("Destination name:", "Edit11")}, 2, {Tq, Typed},
      true, S::SendFile, C::FirstNotEmpty),
    A("Get a file from the remote host", "get",
      {F("Filename to get from host::", "Edit12"), F("Local destination filename:", "FilenameEdit2", K::FileName)}, 2,
      {Typed, Tq}, true, S::GetFile, C::FirstNotEmpty),
    A("Delete a remote file", "Remote-Delete", {F("Remote file to delete:", "Edit13")}, 1, {Typed}, true,
      S::Arguments, C::FirstNotEmpty),
    A("Delete a local file", "Local-Delete", {F("Local file to delete:", "FilenameEdit3", K::FileName)}, 1, {Tq}, true,
      S::Arguments, C::FirstNotEmpty),
    A("Rename a remote file", "Remote-Rename", {F("Remote file to rename:", "Edit14"), F("Rename to:", "Edit15")}, 2,
      {Typed, Typed}, true, S::Arguments, C::BothNotEmpty),
    A("Rename a local file", "Local-Rename",
      {F("Local file to rename:", "FilenameEdit4", K::FileName), F("Rename to:", "Edit16")}, 2, {Tq, Typed}, true,
      S::Arguments, C::BothNotEmpty),
    A("Execute a remote file", "Remote-Exec", {F("Remote file to execute:", "Edit17")}, 1, {Typed}, true,
      S::Arguments, C::FirstNotEmpty),
    A("Execute a local file", "Local-Exec", {F("Local file to execute:", "FilenameEdit5", K::FileName)}, 1, {Tq}, true,
      S::Program, C::FirstNotEmpty),
    A("Execute a local file and wait for it to finish", "Local-ExecAndWait",
      {F("Local file to execute and wait to finish:", "FilenameEdit6", K::FileName)}, 1, {Tq}, true, S::Program,
      C::FirstNotEmpty),
    A("Send NEWER files", "SendIfNewer", {F("Path and files to send:", "Edit18"), F("Remote directory:", "Edit19")}, 2,
      {Tq, Tq}, false, S::Arguments, C::FirstNotEmpty),
    A("Send OLDER files", "SendIfOlder", {F("Path and files to send:", "Edit20"), F("Remote directory:", "Edit21")}, 2,
      {Tq, Tq}, false, S::Arguments, C::FirstNotEmpty),
    A("Retrieve NEWER files", "GetIfNewer",
      {F("Remote path and files to Retrieve:", "Edit22"), F("Local directory:", "Edit23")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Retrieve OLDER files", "GetIfOlder",
      {F("Remote path and files to Retrieve:", "Edit24"), F("Local directory:", "Edit25")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Send files and all subdirectories", "SendTree",
      {F("Local path and files to send:", "Edit26"), F("Remote directory to send to:", "Edit27")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Retrieve files and all subdirectories", "GetTree",
      {F("Remote path and files to Retrieve:", "Edit28"), F("Local directory to retrieve to:", "Edit29")}, 2, {Tq, Tq},
      false, S::Arguments, C::FirstNotEmpty),
    A("Wait while a local file does not exists", "WaitForFile", {F("Local file to wait for to exist:", "Edit30")}, 1,
      {Tq}, false, S::Arguments, C::FirstNotEmpty),
    A("Wait for a specified number of seconds", "WaitSeconds",
      {F("Number of seconds to wait:", "RxSpinEdit1", K::Seconds, "10")}, 1, {Typed}, false, S::Seconds, C::Always),
    A("Create a new Local folder", "Local-MD", {F("Name of local folder to create:", "Edit31")}, 1, {Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Create a new remote folder", "Remote-MD", {F("Name of remote folder to create:", "Edit32")}, 1, {Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Copy file(s) locally", "Local-Copy",
      {F("Name and location of files to copy:", "Edit33"), F("Destination location:", "Edit34")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Add a \"Jump-To-Label\"", "", {F("Jump-to label:", "Edit35", K::Text, "Jump1")}, 1, {Tq}, false, S::Label,
      C::FirstNotEmpty),
    A("Jump unconditionally to a specified \"Jump-to-label\"", "Goto",
      {F("Jump-to label:", "Edit36", K::Text, "Jump1")}, 1, {Tq}, false, S::Goto, C::FirstNotEmpty),
    A("Set type of server (Unix,NT,VMS,etc...)", "ServerType=",
      {F("Type of remote FTP server:", "ComboBox3", K::ServerType, "<Auto Detect>")}, 1, {Tq}, false, S::ServerType,
      C::FirstNotEmpty),
    A("A Send-To menu-item command", "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\"", {}, 0, {}, false, S::FixedLine,
      C::Always, "Press [Submit] to create the line...", -2),
    A("Resume sending a file", "Resume-Send",
      {F("Local path and file to Resume:", "Edit37"), F("Destination file:", "Edit38")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    A("Resume downloading a file", "Resume-Get",
      {F("Remote path and file to Resume:", "Edit39"), F("Destination file:", "Edit40")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
    // The remote field stands below the local one but comes first in tab order.
    A("Append sending file", "Append-Send",
      {F("Local path and file to send:", "Edit42"), F("Remote file to append to:", "Edit41")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty, {}, 1),
    A("Append downloading a file", "Append-Get",
      {F("Remote path and file to retrieve:", "Edit43"), F("Local file to append to:", "Edit44")}, 2, {Tq, Tq}, false,
      S::Arguments, C::FirstNotEmpty),
}};

// Puts one blank before each argument and none at the end; without arguments the word stands
// alone. An empty argument is added like the others, so the ones after it keep their position.
std::string ArgumentLine(std::string_view word, const std::vector<std::string>& arguments) {
    std::string line(word);
    for (const auto& argument : arguments) line += ' ' + QuotedArgument(argument);
    return line;
}

// The length test keeps a lone quote from counting as both the opening and the closing one.
// ChooserQuotesRemoved() relies on this when it takes two characters off.
bool CameQuoted(std::string_view field) {
    const std::string text = platform::Trim(field);
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// Tests the texts before any blanks or quotes are removed. The caller must have made sure that
// there are at least fieldCount of them.
bool ConditionHolds(const ActivityKind& kind, std::span<const std::string> fields) {
    switch (kind.condition) {
    case C::Always:
        return true;
    case C::FirstNotEmpty:
        return !fields[0].empty();
    case C::BothNotEmpty:
        return !fields[0].empty() && !fields[1].empty();
    }
    // Reached only by a value outside the enumeration. As the switch has no default, a compiler
    // can warn when a new condition is not handled.
    return false;
}

// Expects the arguments as SubmitActivity() prepared them, one for each field of the kind in table
// order.
std::string CommandLine(const ActivityKind& kind, const std::vector<std::string>& args) {
    switch (kind.shape) {
    case S::SendFile:
        // For /tmp/a.txt and an empty destination the two arguments are /tmp/a.txt and a.txt.
        return ArgumentLine(kind.word, {args[0], args[1].empty() ? FileNamePart(args[0]) : args[1]});
    case S::Label:
        return ':' + args[0];
    case S::Goto:
        return ' ' + ArgumentLine(kind.word, args);
    case S::ServerType:
        // The word already ends in "=", so the value follows at once; ArgumentLine() would put a
        // blank between them.
        return ' ' + std::string(kind.word) + QuotedArgument(args[0]);
    case S::FixedLine:
        return std::string(kind.word);
    // These shapes differ at most in how SubmitActivity() prepared their arguments, so they share
    // the plain layout after the switch.
    case S::Arguments:
    case S::Program:
    case S::GetFile:
    case S::Seconds:
        break;
    }
    return ArgumentLine(kind.word, args);
}

// The whole-number part of the typed value; 0 when it is no number.
long long WholeSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod() leaves end at the start when it read no number, and it also accepts inf and nan,
    // which have no whole part to cast. The limit lies just below 2 to the power of 53, about
    // 9.007e15, so a value that passes has an exact whole part and fits long long.
    if (end == text.c_str() || !std::isfinite(value) || std::fabs(value) > 9.0e15) return 0;
    // Cuts towards zero: 10.7 gives 10 and 0.9 gives 0. Text after the number is ignored, so 5x
    // gives 5.
    return static_cast<long long>(std::trunc(value));
}

}  // namespace

// The span points into the constant table and so stays valid while the program runs.
std::span<const ActivityKind> ActivityKinds() { return kKinds; }

// Returns either two lines or none. A bad index, too few texts, a failed condition and a wait of 0
// all give the same empty list, so the caller cannot tell them apart. Texts beyond fieldCount are
// ignored.
std::vector<std::string> SubmitActivity(int index, std::span<const std::string> fields) {
    if (index < 0 || index >= static_cast<int>(kKinds.size())) return {};
    const ActivityKind& kind = kKinds[static_cast<std::size_t>(index)];
    // Has to come before ConditionHolds(), which indexes the texts directly.
    if (fields.size() < static_cast<std::size_t>(kind.fieldCount)) return {};
    if (!ConditionHolds(kind, fields)) return {};

    std::vector<std::string> args;
    // Adds one argument per field, so args[i] belongs to fields[i] in the adjustments that follow.
    for (int i = 0; i < kind.fieldCount; ++i) {
        const std::string& text = fields[static_cast<std::size_t>(i)];
        args.push_back(kind.trimQuotes[static_cast<std::size_t>(i)] ? ChooserQuotesRemoved(text) : text);
    }
    // The local name comes from the remote text as typed: pub/a.txt with an empty local field
    // gives a.txt.
    if (kind.shape == S::GetFile && fields[1].empty()) args[1] = GetLocalNamePrefill(fields[0]);
    // The runner splits the argument as a command line: unquoted, a blank would end the program.
    if (kind.shape == S::Program && CameQuoted(fields[0])) args[0] = '"' + args[0] + '"';
    // This kind's condition is Always, so empty or non-numeric text gets this far, counts as 0 and
    // adds nothing. Otherwise plain digits replace what was typed: 007.5 becomes 7.
    if (kind.shape == S::Seconds) {
        const long long seconds = WholeSeconds(fields[0]);
        if (seconds == 0) return {};
        args[0] = std::to_string(seconds);
    }
    return {"; " + std::string(kind.entry), CommandLine(kind, args)};
}

// Takes off one pair of quotes at most; blanks inside the pair stay.
std::string ChooserQuotesRemoved(std::string_view field) {
    const std::string text = platform::Trim(field);
    return CameQuoted(text) ? text.substr(1, text.size() - 2) : text;
}

// A path without a separator comes back whole, and one that ends in a separator gives an empty
// name: C:a.txt gives a.txt, docs/ gives nothing.
std::string FileNamePart(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/:");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

// The quotes go first, as the name cut from a quoted path would otherwise keep the closing one.
std::string SendDestinationPrefill(std::string_view fileToSend) {
    return FileNamePart(ChooserQuotesRemoved(fileToSend));
}

// /pub/my file.txt turns into \pub\my file.txt on the way and ends as my file.txt.
std::string GetLocalNamePrefill(std::string_view remoteName) {
    return FileNamePart(ChooserQuotesRemoved(platform::ReplaceAll(remoteName, "/", "\\")));
}

// A new name already entered comes back untouched, quotes included. Otherwise the whole path is
// offered, not just its last part, so that /tmp/a.txt prefills /tmp/a.txt.
std::string RenameToPrefill(std::string_view current, std::string_view fileToRename) {
    return current.empty() ? ChooserQuotesRemoved(fileToRename) : std::string(current);
}

}  // namespace editor
