/*
 * The tests write exact bytes to a temporary folder, open them with LoadScriptText and compare the
 * clear UTF-8 lines meant for the pane. To save, the pane's lines go through handBack() of the
 * opened file, and SaveScriptText writes the result. SaveScriptText receives only a path and
 * lines, so the encoding and byte-order mark of the opened file reach the disk through handBack().
 * Later tests call SaveScriptText directly to check failures, links and permissions.
 */
#include "editor/core/script_text_file.h"

#include "fixtures/temp_folder.h"
#include "platform/exception.h"
#include "runner/script/scramble.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

using platform::TextEncoding;

// Builds the stored form of a password line: the scrambled value between two 0xFF bytes, all
// inside the double quotes. It uses the runner's own scrambler, so the tests check where and in
// which encoding a value is scrambled, not the scrambling itself.
std::string Scrambled(const std::string& label, const std::string& value) {
    return label + "=\"\xFF" + runner::ScrambleText(value) + "\xFF\"";
}

// The pane that shows a text splits none of its lines.
std::vector<std::vector<std::string>> OneEach(const std::vector<std::string>& lines) {
    // One inner list per file line, holding the pane lines that show it; here each holds exactly
    // one.
    std::vector<std::vector<std::string>> shownAs;
    for (const auto& line : lines) shownAs.push_back({line});
    return shownAs;
}

// What a save of the opened text writes when the pane then holds `pane`.
std::vector<std::string> HandedBack(const editor::ScriptText& text, const std::vector<std::string>& pane) {
    // The opened lines say what the pane showed at first, `pane` what it holds now. The two may
    // differ in length, as when a line is added.
    return text.file.handBack(OneEach(text.lines), pane);
}

// The file side is raw bytes in either encoding; the pane side is UTF-8 in every row.
struct LoadRow {
    const char* rule;
    std::string fileBytes;
    std::vector<std::string> paneLines;
    TextEncoding encoding;
};

TEST(ScriptTextFile, LoadShowsClearTextInTheRightEncoding) {
    // The encoding follows from the bytes: C3 BC C3 9F is valid UTF-8 and stays, while FC DF is
    // not, so it is read as Latin-1 and FC becomes C3 BC. Files with plain ASCII text, or none,
    // count as UTF-8.
    const std::vector<LoadRow> rows = {
        {"crlf_lines", "a\r\nb\r\n", {"a", "b"}, TextEncoding::Utf8},
        {"lf_and_cr_end_lines_too", "a\nb\rc", {"a", "b", "c"}, TextEncoding::Utf8},
        {"empty_file_has_no_lines", "", {}, TextEncoding::Utf8},
        {"scrambled_password_shown_clear",
         "Host=\"h\"\r\n" + Scrambled("Password", "s3cr et!") + "\r\n",
         {"Host=\"h\"", "Password=\"s3cr et!\""},
         TextEncoding::Utf8},
        {"scrambled_dial_password_shown_clear",
         Scrambled("DialLoginPassword", "pw") + "\r\n",
         {"DialLoginPassword=\"pw\""},
         TextEncoding::Utf8},
        {"utf8_text_kept", "; Gr\xC3\xBC\xC3\x9F\r\n", {"; Gr\xC3\xBC\xC3\x9F"}, TextEncoding::Utf8},
        {"latin1_text_shown_as_unicode", "; Gr\xFC\xDF\r\n", {"; Gr\xC3\xBC\xC3\x9F"}, TextEncoding::Latin1},
    };
    fixtures::TempFolder folder("editor-text");
    for (const auto& row : rows) {
        folder.write("s.ftp", row.fileBytes);
        const editor::ScriptText text = editor::LoadScriptText(folder.file("s.ftp").string());
        EXPECT_EQ(text.lines, row.paneLines) << row.rule;
        EXPECT_EQ(text.file.encoding(), row.encoding) << row.rule;
    }
}

struct SaveRow {
    const char* rule;
    // Its content matters only for the encoding it sets: empty gives UTF-8, and a lone E9 before
    // the line end gives Latin-1.
    std::string opened;  // the file the text was read from
    std::vector<std::string> paneLines;
    std::string fileBytes;
    // False where the saved file mixes UTF-8 and Latin-1 bytes, since no single encoding reads
    // both back as entered.
    bool readsBack = true;  // the saved file shows the pane's lines again
};

TEST(ScriptTextFile, SaveScramblesPasswordsAndKeepsTheEncoding) {
    // The fallback to UTF-8 works per character: in "€ and ü" the euro sign becomes E2 82 AC while
    // ü is still the single byte FC. Passwords are converted before scrambling, so é is scrambled
    // as E9 and not as C3 A9. The literals split before "e" because a hex escape would take that
    // letter as another digit.
    const std::vector<SaveRow> rows = {
        {"crlf_after_every_line", "", {"a", ""}, "a\r\n\r\n"},
        {"no_lines_empty_file", "", {}, ""},
        {"password_stored_scrambled", "", {"Password=\"secret\""}, Scrambled("Password", "secret") + "\r\n"},
        {"empty_password_stored_with_markers", "", {"Password=\"\""}, "Password=\"\xFF\xFF\"\r\n"},
        {"latin1_file_saved_latin1", "; \xE9\r\n", {"; Gr\xC3\xBC\xC3\x9F"}, "; Gr\xFC\xDF\r\n"},
        {"latin1_password_scrambled_in_latin1",
         "; \xE9\r\n",
         {"Password=\"\xC3\xA9t\xC3\xA9\""},
         Scrambled("Password", "\xE9t\xE9") + "\r\n"},
        {"character_beyond_latin1_is_written_as_utf8_rather_than_lost",
         "; \xE9\r\n",
         {"; \xE2\x82\xAC and \xC3\xBC"},
         "; \xE2\x82\xAC and \xFC\r\n",
         false},
        {"the_other_lines_stay_latin1_beside_it",
         "; Gr\xF6\xDF" "e\r\n; caf\xE9\r\n",
         {"; Gr\xC3\xB6\xC3\x9F" "e", "; \xE2\x82\xAC", "; caf\xC3\xA9"},
         "; Gr\xF6\xDF" "e\r\n; \xE2\x82\xAC\r\n; caf\xE9\r\n",
         false},
    };
    fixtures::TempFolder folder("editor-text");
    for (const auto& row : rows) {
        folder.write("in.ftp", row.opened);
        const editor::ScriptText opened = editor::LoadScriptText(folder.file("in.ftp").string());
        // The target is a different file from the one opened, so its bytes depend on what was
        // handed back and not on what in.ftp holds.
        const auto path = folder.file("out.ftp").string();
        editor::SaveScriptText(path, HandedBack(opened, row.paneLines));
        EXPECT_EQ(folder.read("out.ftp"), row.fileBytes) << row.rule;
        const editor::ScriptText back = editor::LoadScriptText(path);
        if (row.readsBack) {
            EXPECT_EQ(back.lines, row.paneLines) << row.rule << ": round trip";
        }
    }
}

TEST(ScriptTextFile, LatinOneFileRoundTripsByteForByte) {
    fixtures::TempFolder folder("editor-text");
    // FF also marks scrambled passwords, but in a comment line it is ordinary text and must
    // survive as such.
    std::string bytes = "; caf\xE9 \xA9 \xFF\xFE\r\nHost=\"h\xF6st\"\r\n";
    folder.write("l.ftp", bytes);
    const auto path = folder.file("l.ftp").string();
    const editor::ScriptText text = editor::LoadScriptText(path);
    // Stops here if the file was taken for UTF-8, since equal bytes below would then say nothing
    // about the conversion to Latin-1 and back.
    ASSERT_EQ(text.file.encoding(), TextEncoding::Latin1);
    editor::SaveScriptText(path, HandedBack(text, text.lines));
    EXPECT_EQ(folder.read("l.ftp"), bytes);
}

// A file saved by a Windows editor as UTF-8 begins with the byte-order mark: the pane shows the
// text after it, and saving writes the mark and the text as they were.
TEST(ScriptTextFile, AByteOrderMarkAtTheStartIsKeptOutOfThePaneAndWrittenBack) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Row {
        const char* rule;
        std::string fileBytes;
        std::vector<std::string> paneLines;
        TextEncoding encoding;
        std::string saved;  // when the pane's lines are left alone
    };
    // The mark does not decide the encoding: Latin-1 text after it is still Latin-1. A mark alone
    // gives one empty line, where an empty file gives none, so it is the one row whose saved bytes
    // differ from the original, by the added line end.
    const std::vector<Row> rows = {
        {"script", mark + "HOST=127.0.0.1\r\n#INCLUDE part.inc\r\n", {"HOST=127.0.0.1", "#INCLUDE part.inc"},
         TextEncoding::Utf8, mark + "HOST=127.0.0.1\r\n#INCLUDE part.inc\r\n"},
        {"include", mark + "USER=me\r\n; Gr\xC3\xBC\xC3\x9F\r\n", {"USER=me", "; Gr\xC3\xBC\xC3\x9F"},
         TextEncoding::Utf8, mark + "USER=me\r\n; Gr\xC3\xBC\xC3\x9F\r\n"},
        {"scrambled_password_on_the_first_line", mark + Scrambled("Password", "pw") + "\r\n", {"Password=\"pw\""},
         TextEncoding::Utf8, mark + Scrambled("Password", "pw") + "\r\n"},
        {"latin1_text_after_the_mark", mark + "; Gr\xFC\xDF\r\n", {"; Gr\xC3\xBC\xC3\x9F"}, TextEncoding::Latin1,
         mark + "; Gr\xFC\xDF\r\n"},
        {"mark_alone_is_an_empty_line", mark, {""}, TextEncoding::Utf8, mark + "\r\n"},
        {"mark_on_a_later_line_is_text", mark + "A\r\n" + mark + "B\r\n", {"A", mark + "B"}, TextEncoding::Utf8,
         mark + "A\r\n" + mark + "B\r\n"},
    };
    fixtures::TempFolder folder("editor-text");
    for (const auto& row : rows) {
        folder.write("m.ftp", row.fileBytes);
        const auto path = folder.file("m.ftp").string();
        const editor::ScriptText text = editor::LoadScriptText(path);
        EXPECT_EQ(text.lines, row.paneLines) << row.rule;
        EXPECT_EQ(text.file.encoding(), row.encoding) << row.rule;
        editor::SaveScriptText(path, HandedBack(text, text.lines));
        EXPECT_EQ(folder.read("m.ftp"), row.saved) << row.rule << ": saved as it was";
    }
    // The edited line no longer holds any Latin-1 character, yet the mark must still come first.
    folder.write("m.ftp", mark + "; Gr\xFC\xDF\r\n");
    const auto path = folder.file("m.ftp").string();
    editor::SaveScriptText(path, HandedBack(editor::LoadScriptText(path), {"; \xE2\x82\xAC"}));
    EXPECT_EQ(folder.read("m.ftp"), mark + "; \xE2\x82\xAC\r\n") << "a_character_beyond_latin1_keeps_the_mark";
}

TEST(ScriptTextFile, FailedWriteKeepsTheOldFile) {
    fixtures::TempFolder folder("editor-text");
    // A directory of the same name makes the write fail even for root, which permissions would
    // not.
    std::filesystem::create_directory(folder.file("taken.ftp"));
    EXPECT_THROW(editor::SaveScriptText(folder.file("taken.ftp").string(), {"a"}),
                 platform::EInOutError)
        << "a_folder_in_the_way_is_not_replaced";
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.ftp")));
    EXPECT_THROW(editor::SaveScriptText(folder.file("missing/x.ftp").string(), {"a"}),
                 platform::EInOutError)
        << "missing_folder_is_an_error";
    // Only the directory taken.ftp may remain, so a leftover temporary file or a newly made
    // "missing" folder would raise the count to 2.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "no_temporary_file_left_behind";
}

TEST(ScriptTextFile, SaveKeepsPermissionsAndLinks) {
    fixtures::TempFolder folder("editor-text");
    folder.write("real.ftp", "old\r\n");
    const auto real = folder.file("real.ftp");
    // Under the usual umask of 022 a new file gets 0644, so 0640 shows that the mode was carried
    // over.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, folder.file("link.ftp"));

    // Renaming a new file onto the link's own path would replace the link and leave real.ftp with
    // the old text.
    editor::SaveScriptText(folder.file("link.ftp").string(), {"new"});
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.ftp"))) << "link_stays_a_link";
    EXPECT_EQ(folder.read("real.ftp"), "new\r\n") << "the_linked_file_is_saved";
    struct stat info {};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "permissions_kept";
}

// The owner's missing write permission holds for every user, root too; the replacement goes
// through a rename that the file's own permissions would not stop.
TEST(ScriptTextFile, AFileItsOwnerMadeReadOnlyIsNotReplaced) {
    struct Row {
        const char* rule;
        unsigned mode;
        bool written;
    };
    // Only the owner's write bit (0200) counts: 0466 lets group and others write but lacks it, so
    // the save is refused, while 0644 has it.
    const std::vector<Row> rows = {
        {"read_only_for_all", 0444, false},
        {"owner_may_only_read", 0400, false},
        {"owner_may_only_read_others_may_write", 0466, false},
        {"owner_may_write", 0644, true},
    };
    for (const auto& row : rows) {
        // A fresh folder per row, because the read-only job.ftp of one row could not be
        // overwritten by the next.
        fixtures::TempFolder folder("editor-text");
        folder.write("job.ftp", "old\r\n");
        const auto path = folder.file("job.ftp");
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        if (row.written) {
            editor::SaveScriptText(path.string(), {"new"});
        } else {
            try {
                editor::SaveScriptText(path.string(), {"new"});
                // ADD_FAILURE records the failure without throwing, so the handler below sees only
                // errors from the save. The try block stands in for EXPECT_THROW because the
                // message is checked too.
                ADD_FAILURE() << row.rule << ": saved";
            } catch (const platform::EInOutError& error) {
                EXPECT_EQ(std::string(error.what()), "Cannot write the file " + path.string() + ": Permission denied")
                    << row.rule;
            }
        }
        // Holds for both outcomes: a refused save leaves the text, and no save changes the mode to
        // get its way.
        EXPECT_EQ(folder.read("job.ftp"), row.written ? "new\r\n" : "old\r\n") << row.rule;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, row.mode) << row.rule;
    }
}

TEST(ScriptTextFile, UnreadableFileIsAnError) {
    fixtures::TempFolder folder("editor-text");
    // Any exception type will do here, unlike the failed saves above, which must throw
    // EInOutError.
    EXPECT_ANY_THROW((void)editor::LoadScriptText(folder.file("none.ftp").string()));
}

}  // namespace
