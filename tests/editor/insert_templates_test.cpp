/*
 * Checks the texts the editor offers for insertion, and the small rules around them: when the
 * server type menu opens, what line it leaves behind, and which keys mark a script as changed. The
 * command templates also go through the editor's own CheckSyntax, so a template the checker
 * rejects fails here. A server menu item carries an index into the list of type names, and the
 * same index is handed to ServerTypeLine.
 */
#include "editor/core/insert_templates.h"
#include "editor/core/modified_keys.h"
#include "editor/core/server_type_names.h"
#include "editor/core/syntax_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(InsertTemplates, CommandListInOrderWithItsBlanks) {
    const auto templates = editor::CommandTemplates();
    // An ASSERT, because the fixed indexes below reach 65 and would read past the end of a shorter
    // list.
    ASSERT_EQ(templates.size(), 66u);
    EXPECT_EQ(templates[0], "HOST=\"<ftp server name>\"");
    EXPECT_EQ(templates[8], "CONNECT");
    EXPECT_EQ(templates[10], "GET \"<remote>\"  \"<local>\"");
    EXPECT_EQ(templates[13], "SENDTREE \"<local folder and wildcards>\" \"<remote destination folder>\" ");
    EXPECT_EQ(templates[27], "REMOTE-CD \"<remote directory>\"  ");
    EXPECT_EQ(templates[32], "HOSTTZDIFF \"<timedifference. Remember: '-' if the server is ahead of you >\" ");
    EXPECT_EQ(templates[54], "IF REMOTE-EXISTS(\"<remote>\") THEN");
    EXPECT_EQ(templates[65], "FORCEUPPEROFF");
}

TEST(InsertTemplates, EveryTemplatePassesTheSyntaxCheck) {
    for (std::string_view t : editor::CommandTemplates()) {
        const std::vector<std::string> lines{std::string(t)};
        editor::SyntaxCheckResult result;
        // The dial-entry template names a placeholder entry.
        const std::vector<std::string> phoneBook{"<name of your dial entry>"};
        editor::CheckSyntax(lines, phoneBook, result);
        EXPECT_FALSE(result.SyntaxErrorFound) << t;
    }
}

TEST(InsertTemplates, ServerTypeLists) {
    ASSERT_EQ(editor::ServerTypeListNames().size(), 13u);
    EXPECT_EQ(editor::ServerTypeListNames()[0], "Automatic detect");
    // The menu has an order of its own: its item 3 is the type with index 2. Each index must still
    // fall inside the 13 names.
    for (const auto& item : editor::ServerMenuItems())
        EXPECT_LT(item.index, 13) << item.caption;
    EXPECT_EQ(editor::ServerMenuItems()[3].caption, "NT/Dos");
    EXPECT_EQ(editor::ServerMenuItems()[3].index, 2);
    EXPECT_EQ(editor::ServerMenuItems().back().caption, "HP3000");
    EXPECT_EQ(editor::ServerMenuItems().back().index, 12);
}

TEST(InsertTemplates, ServerTypeMenuOpensOnTheLineBeforeTheKey) {
    // The line has to end with the equals sign, though blanks may follow it or split the name; a
    // leading tab or an opened quote keeps the menu shut.
    const std::vector<std::pair<std::string, bool>> rows{
        {"ServerType=", true},       {"server type = ", true}, {"SERVERTYPE", false},
        {"SERVERTYPE=\"", false},    {"\tSERVERTYPE=", false}, {"", false},
    };
    for (const auto& [line, opens] : rows) EXPECT_EQ(editor::OpensServerTypeMenu(line), opens) << line;
}

TEST(InsertTemplates, ServerTypeLineKeepsTheTextUpToTheEquals) {
    // The cut is at the first equals sign, so "A=B=C" keeps "A=". Without one nothing of the line
    // is kept. Index 0 writes "Auto", although the list shows "Automatic detect".
    const std::vector<std::tuple<std::string, int, std::string>> rows{
        {"ServerType=", 2, "ServerType=\"NT/Dos\""},
        {"server type = old rest", 1, "server type =\"UNIX\""},
        {"no equals here", 0, "\"Auto\""},
        {"A=B=C", 12, "A=\"HP3000\""},
    };
    for (const auto& [line, index, expected] : rows) EXPECT_EQ(editor::ServerTypeLine(line, index), expected) << line;
}

TEST(ModifiedKeys, WhichKeysMarkTheScriptChanged) {
    using editor::EditorKey;
    using editor::KeyModifiers;
    struct Row {
        std::string rule;
        EditorKey key;
        KeyModifiers modifiers;
        bool marks;
    };
    // The modifiers are shift, alt, ctrl in that order. One of them alone with an ordinary key
    // does not mark the script, but ctrl and shift together do, and so does an edit shortcut with
    // ctrl.
    const std::vector<Row> rows{
        {"arrow key", EditorKey::Navigation, {}, false},
        {"shifted arrow", EditorKey::Navigation, {true, false, false}, false},
        {"function key", EditorKey::FunctionKey, {}, false},
        {"shift alone", EditorKey::Other, {true, false, false}, false},
        {"ctrl alone, such as copy", EditorKey::Other, {false, false, true}, false},
        {"alt alone", EditorKey::Other, {false, true, false}, false},
        {"plain key, delete, backspace, enter", EditorKey::Other, {}, true},
        {"ctrl and shift together", EditorKey::Other, {true, false, true}, true},
        {"paste changes the text", EditorKey::EditShortcut, {false, false, true}, true},
    };
    for (const auto& row : rows) EXPECT_EQ(editor::KeyMarksModified(row.key, row.modifiers), row.marks) << row.rule;
}

}  // namespace
