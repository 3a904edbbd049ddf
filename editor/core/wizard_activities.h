#pragma once
// The activity kinds of the scripting wizard: the fields each kind asks for and the command
// line a submission appends to the wizard's command list.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

enum class FieldKind {
    Text,        // a line edit
    FileName,    // a line edit with a file chooser
    Folder,      // a line edit with a folder chooser
    Seconds,     // a number; its whole part is written
    ServerType,  // a list of server-type names that also takes typed text
};

struct ActivityField {
    std::string_view label;
    std::string_view name;     // the widget's object name
    FieldKind kind = FieldKind::Text;
    std::string_view initial;  // text at start
};

enum class LineShape {
    Arguments,   // word, blank, each argument in double quotes, one blank between them
    Program,     // as Arguments; a file chosen in quotes stays one program name of the command line
    SendFile,    // an empty destination becomes the file name of the file sent
    GetFile,     // an empty local name becomes the file name of the remote one
    Seconds,     // the whole part of the number in quotes; nothing for 0
    Label,       // ":" and the label, no quotes
    Goto,        // a blank before the word
    ServerType,  // " ServerType=" and the name in quotes
    FixedLine,   // the word alone, or the word and fixed arguments
};

enum class SubmitCondition { Always, FirstNotEmpty, BothNotEmpty };

struct ActivityKind {
    std::string_view entry;  // the text of the kind list
    std::string_view word;
    std::array<ActivityField, 2> fields{};
    int fieldCount = 0;
    std::array<bool, 2> trimQuotes{};  // ChooserQuotesRemoved(field) or the field as typed
    bool clearedOnChoosing = false;
    LineShape shape = LineShape::Arguments;
    SubmitCondition condition = SubmitCondition::FirstNotEmpty;
    std::string_view note;   // text of a page without fields
    int focusField = 0;      // field that gets the focus on choosing; -1 the Submit button, -2 none
};

// The 36 kinds in list order.
std::span<const ActivityKind> ActivityKinds();

// The lines a submission appends: "; " and the kind's entry, then the command line; none when
// the kind's condition fails. `fields` holds the texts of the kind's fields in table order.
std::vector<std::string> SubmitActivity(int kind, std::span<const std::string> fields);

// The field trimmed, without the double quotes that enclose it when it begins and ends with one
// (a file chooser quotes a path with a blank, and so may the user). A quote at one end alone
// belongs to the name.
std::string ChooserQuotesRemoved(std::string_view field);

// The text after the last separator ("\", "/") or drive colon.
std::string FileNamePart(std::string_view path);

// The prefills of the fields entered: the destination of a file sent, the local name of a
// file fetched, the new name of a local file renamed (only while `current` is empty).
std::string SendDestinationPrefill(std::string_view fileToSend);
std::string GetLocalNamePrefill(std::string_view remoteName);
std::string RenameToPrefill(std::string_view current, std::string_view fileToRename);

}  // namespace editor
