/*
 * Checks the wizard's table of activities, the script lines an activity submits from its fields,
 * and the values proposed for a second field. The submission rows name an activity by its entry
 * text, and KindOf turns that text into the index SubmitActivity takes, so the rows hold whatever
 * the table's order is; the order itself is pinned separately at a few indexes. In these rows a
 * submission gives either nothing or two lines, a comment with the entry text and then the
 * command.
 */
#include "editor/core/wizard_activities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the index of the first kind whose entry equals the text exactly. ADD_FAILURE is used
// because a fatal assertion needs a function returning void; an unknown entry is therefore
// recorded as a failure and the test goes on with -1.
int KindOf(std::string_view entry) {
    const auto kinds = editor::ActivityKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].entry == entry) return static_cast<int>(i);
    ADD_FAILURE() << "no kind " << entry;
    return -1;
}

// The rule is the text printed when a row fails. The fields stand in the order in which the
// activity takes them, and an activity without fields has an empty list.
struct SubmitRow {
    std::string rule;
    std::string entry;
    std::vector<std::string> fields;
    std::string line;  // empty: nothing appended
};

// A double quote delimits an argument in the script, so one inside a value is written as two
// single quotes: /q "dq" becomes "/q ''dq''". A pair that encloses the whole value is dropped
// first, so "/tmp/a b" is not quoted twice. A quote at one end alone belongs to the name and is
// converted like an inner one.
TEST(WizardActivities, SubmittedLines) {
    // An empty required field suppresses the submission, while an empty optional one is handled
    // per activity: plain send and get fill in the file name of the source, SendIfNewer writes "".
    // Seconds are cut to a whole number before the test for zero, so 7.9 gives 7 and 0.5 gives
    // nothing. Local-Exec keeps the quotes of a chosen path as doubled single quotes, which holds
    // a path with blanks together as one program, whereas a typed command line goes in unchanged.
    const std::vector<SubmitRow> rows{
        {"remote cd as typed", "Change remote working directory", {"/pub dir"}, "Remote-CD \"/pub dir\""},
        {"a double quote is written as two single quotes", "Change remote working directory", {"/q \"dq\""},
         "Remote-CD \"/q ''dq''\""},
        {"remote cd needs a folder", "Change remote working directory", {""}, ""},
        {"local cd quoted", "Change local working directory", {"/tmp/x"}, "Local-CD \"/tmp/x\""},
        {"local cd already quoted", "Change local working directory", {"\"/tmp/a b\""}, "Local-CD \"/tmp/a b\""},
        {"local cd chosen with a quote in it", "Change local working directory", {"\"/tmp/a \"b\"\""},
         "Local-CD \"/tmp/a ''b''\""},
        {"ascii alone", "Change to ASCII transfer", {}, "ASCII"},
        {"binary alone", "Change to BINARY transfer", {}, "BINARY"},
        {"force lower", "Force LOWERcase letters in filenames", {}, "FORCELOWERON"},
        {"force upper", "Force UPPERcase letters in filenames", {}, "FORCEUPPERON"},
        {"stop lower", "Stop forcing LOWERcase letters in filenames", {}, "FORCELOWEROFF"},
        {"stop upper", "Stop forcing UPPERcase letters in filenames", {}, "FORCEUPPEROFF"},
        {"send with bare file name", "Send a file to remote host", {"\"/home/u/my file.txt\"", ""},
         "send \"/home/u/my file.txt\" \"my file.txt\""},
        {"send with a typed destination", "Send a file to remote host", {"a.txt", " b "}, "send \"a.txt\" \" b \""},
        {"send needs a file", "Send a file to remote host", {"", "x"}, ""},
        {"get with the remote file name", "Get a file from the remote host", {"/pub/sub/readme.txt", ""},
         "get \"/pub/sub/readme.txt\" \"readme.txt\""},
        {"get with a quoted local name", "Get a file from the remote host", {"r", "\"/tmp/a b\""},
         "get \"r\" \"/tmp/a b\""},
        {"remote delete", "Delete a remote file", {"old.txt"}, "Remote-Delete \"old.txt\""},
        {"local delete trims quotes", "Delete a local file", {" \"/tmp/a b\" "}, "Local-Delete \"/tmp/a b\""},
        {"remote rename", "Rename a remote file", {"a", "b"}, "Remote-Rename \"a\" \"b\""},
        {"remote rename needs both", "Rename a remote file", {"a", ""}, ""},
        {"local rename writes its rename-to field", "Rename a local file", {"\"/tmp/a\"", "b"},
         "Local-Rename \"/tmp/a\" \"b\""},
        {"remote exec", "Execute a remote file", {"run"}, "Remote-Exec \"run\""},
        {"local exec", "Execute a local file", {"/bin/true"}, "Local-Exec \"/bin/true\""},
        {"local exec keeps a chosen path one program", "Execute a local file", {"\"/opt/my tools/run.sh\""},
         "Local-Exec \"''/opt/my tools/run.sh''\""},
        {"local exec leaves a typed command line", "Execute a local file", {"/usr/bin/backup --full"},
         "Local-Exec \"/usr/bin/backup --full\""},
        {"local exec and wait", "Execute a local file and wait for it to finish", {"/bin/true"},
         "Local-ExecAndWait \"/bin/true\""},
        {"send newer", "Send NEWER files", {"/d/*.txt", ""}, "SendIfNewer \"/d/*.txt\" \"\""},
        {"send older", "Send OLDER files", {"a", "\"b\""}, "SendIfOlder \"a\" \"b\""},
        {"get newer", "Retrieve NEWER files", {"a", "b"}, "GetIfNewer \"a\" \"b\""},
        {"get older", "Retrieve OLDER files", {"a", "b"}, "GetIfOlder \"a\" \"b\""},
        {"send tree", "Send files and all subdirectories", {"a", "b"}, "SendTree \"a\" \"b\""},
        {"get tree", "Retrieve files and all subdirectories", {"a", "b"}, "GetTree \"a\" \"b\""},
        {"get tree needs a source", "Retrieve files and all subdirectories", {"", "b"}, ""},
        {"wait for file", "Wait while a local file does not exists", {"f"}, "WaitForFile \"f\""},
        {"wait seconds", "Wait for a specified number of seconds", {"10"}, "WaitSeconds \"10\""},
        {"wait seconds cut to whole", "Wait for a specified number of seconds", {"7.9"}, "WaitSeconds \"7\""},
        {"wait zero seconds appends nothing", "Wait for a specified number of seconds", {"0"}, ""},
        {"wait below one second appends nothing", "Wait for a specified number of seconds", {"0.5"}, ""},
        {"local md", "Create a new Local folder", {"d"}, "Local-MD \"d\""},
        {"a quote ending a name alone stays", "Create a new remote folder", {"/x/\"dq\""},
         "Remote-MD \"/x/''dq''\""},
        {"a quote beginning a name alone stays", "Create a new remote folder", {"\"dq\" x"},
         "Remote-MD \"''dq'' x\""},
        {"remote md", "Create a new remote folder", {"d"}, "Remote-MD \"d\""},
        {"local copy", "Copy file(s) locally", {"a", "b"}, "Local-Copy \"a\" \"b\""},
        {"label line", "Add a \"Jump-To-Label\"", {"Jump1"}, ":Jump1"},
        {"goto with a leading blank", "Jump unconditionally to a specified \"Jump-to-label\"", {"\"Jump1\""},
         " Goto \"Jump1\""},
        {"server type", "Set type of server (Unix,NT,VMS,etc...)", {"NT/Dos"}, " ServerType=\"NT/Dos\""},
        {"server type placeholder as it stands", "Set type of server (Unix,NT,VMS,etc...)", {"<Auto Detect>"},
         " ServerType=\"<Auto Detect>\""},
        {"send-to line always", "A Send-To menu-item command", {}, "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\""},
        {"resume send", "Resume sending a file", {"a", "b"}, "Resume-Send \"a\" \"b\""},
        {"resume send needs its file", "Resume sending a file", {"", "b"}, ""},
        {"resume get", "Resume downloading a file", {"a", "b"}, "Resume-Get \"a\" \"b\""},
        {"resume get needs its file", "Resume downloading a file", {"", "b"}, ""},
        {"append send local first", "Append sending file", {"local.txt", "remote.txt"},
         "Append-Send \"local.txt\" \"remote.txt\""},
        {"append send needs the local file", "Append sending file", {"", "remote.txt"}, ""},
        {"append get", "Append downloading a file", {"a", "b"}, "Append-Get \"a\" \"b\""},
        {"append get needs its file", "Append downloading a file", {"", "b"}, ""},
    };
    for (const auto& row : rows) {
        const auto lines = editor::SubmitActivity(KindOf(row.entry), row.fields);
        // With nothing to append, the comment line must be missing as well; a comment without its
        // command would be a failure here.
        if (row.line.empty()) {
            EXPECT_TRUE(lines.empty()) << row.rule;
            continue;
        }
        // Fatal, because both elements are read next. It ends the whole test, so the rows after a
        // wrong count are not run.
        ASSERT_EQ(lines.size(), 2u) << row.rule;
        // The comment line carries the entry text unchanged, including any quotes in it, as in the
        // Jump-To-Label entries.
        EXPECT_EQ(lines[0], "; " + row.entry) << row.rule;
        EXPECT_EQ(lines[1], row.line) << row.rule;
    }
}

// Pins the table by position: inserting, removing or moving a kind shifts the indexes read here.
// SubmitActivity takes such an index, so a shift changes what a caller with a fixed number gets.
TEST(WizardActivities, TableShape) {
    const auto kinds = editor::ActivityKinds();
    // Fatal, so that index 35, the last of 36, is known to exist before it is read.
    ASSERT_EQ(kinds.size(), 36u);
    EXPECT_EQ(kinds[0].entry, "Change remote working directory");
    EXPECT_EQ(kinds[35].entry, "Append downloading a file");
    EXPECT_TRUE(kinds[12].clearedOnChoosing);   // rename remote empties both fields
    EXPECT_FALSE(kinds[17].clearedOnChoosing);  // send newer keeps them
    EXPECT_EQ(kinds[28].fields[0].initial, "Jump1");
    EXPECT_EQ(kinds[24].fields[0].initial, "10");
    EXPECT_EQ(kinds[34].focusField, 1);
}

// The proposals are plain names without the script's quoting: enclosing quotes are taken off, and
// no double quote is turned into single ones, since that happens on submission.
TEST(WizardActivities, Prefills) {
    EXPECT_EQ(editor::SendDestinationPrefill("\"/home/u/my file.txt\""), "my file.txt");
    // A backslash separates folders as a slash does, so C:\data\x.txt is cut to x.txt.
    EXPECT_EQ(editor::SendDestinationPrefill("C:\\data\\x.txt"), "x.txt");
    EXPECT_EQ(editor::GetLocalNamePrefill("/pub/sub/readme.txt"), "readme.txt");
    EXPECT_EQ(editor::GetLocalNamePrefill("\"readme.txt\""), "readme.txt");
    // Here the path ends with a quote but does not begin with one, so nothing encloses it and the
    // name keeps both quotes. In the next case the quotes likewise belong to the part after the
    // last slash.
    EXPECT_EQ(editor::SendDestinationPrefill("/home/u/a \"b\""), "a \"b\"");
    EXPECT_EQ(editor::GetLocalNamePrefill("/pub/\"b\" c"), "\"b\" c");
    // The second argument, without its enclosing quotes, is proposed only where the first is
    // empty. A text already there wins, so choosing a source does not overwrite it.
    EXPECT_EQ(editor::RenameToPrefill("", "\"/tmp/a b\""), "/tmp/a b");
    EXPECT_EQ(editor::RenameToPrefill("kept", "/tmp/a"), "kept");
}

}  // namespace
