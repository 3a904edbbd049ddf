// Forced case, numbered names and the listed-name safety test.
#include "runner/transfers/transfer_names.h"

#include "runner/script/marked_line_builder.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Feeds the name helpers with strings in memory and compares their results exactly, without files
// or a server. One group shapes names: forced case, the next free number, and the forms shown in
// the log. The other group refuses names from a listing that could leave the target folder or be
// read as a program's option. For the latter, Pieces joins text into a line in which each part
// keeps its origin, so that a check can judge listed names and leave the script's own text alone.
TEST(CasedRemoteName, LowerWinsOverUpperAndEveryLetterChanges) {
    EXPECT_EQ(CasedRemoteName("Report.TXT", false, false), "Report.TXT");
    EXPECT_EQ(CasedRemoteName("Report.TXT", true, false), "report.txt");
    EXPECT_EQ(CasedRemoteName("Report.txt", false, true), "REPORT.TXT");
    EXPECT_EQ(CasedRemoteName("Report.TXT", true, true), "report.txt");
    // The literal is split before "e" because a hex escape would otherwise take that letter as a
    // further digit.
    EXPECT_EQ(CasedRemoteName("Gr\xC3\xBC\xC3\x9F" "e.txt", false, true), "GR\xC3\x9C\xC3\x9F" "E.TXT")
        << "u umlaut turns upper case; sharp s has no upper-case letter of its own";
    // The last capital sigma becomes the ordinary small one, not the special form for word ends:
    // letters are mapped one by one, whatever their position.
    EXPECT_EQ(CasedRemoteName("\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3.TXT", true, false),
              "\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x83.txt");
    EXPECT_EQ(CasedRemoteName("lat1-\xE9.txt", false, true), "LAT1-\xE9.TXT") << "a byte that is no UTF-8 stays";
}

struct NumberRow {
    const char* rule;
    std::vector<std::string> names;
    std::optional<int> number;
};

TEST(FirstFreeNumber, TakesTheFirstNumberNoExtensionHas) {
    // A number is taken only by a last extension written exactly that way, so "01" leaves 1 free.
    // The first free number is at most one more than the count of names, which is why 99999999
    // cannot matter. The twenty-digit extension fits no 64-bit integer and must be ignored, not
    // wrapped into some small number.
    const std::vector<NumberRow> rows = {
        {"no names give 1", {}, 1},
        {"a gap is filled", {"report.txt.1", "report.txt.3"}, 2},
        {"leading zeros do not take a number", {"report.txt.01"}, 1},
        {"only the last extension counts", {"report.1.txt"}, 1},
        {"names without a number are ignored", {"report.txt", "report.txt.bak", "report.txt.1x"}, 1},
        {"a run is passed", {"a.1", "a.2", "a.3"}, 4},
        {"numbers far beyond the count do not matter", {"a.1", "a.99999999"}, 2},
        {"a sign is not a number", {"a.+1", "a.-1"}, 1},
        {"an overflowing number takes nothing", {"a.99999999999999999999"}, 1},
    };
    for (const auto& row : rows) EXPECT_EQ(FirstFreeNumber(row.names), row.number) << row.rule;
}

struct SafetyRow {
    const char* rule;
    std::string name;
    bool safe;
};

TEST(IsSafeListedName, KeepsNamesInsideTheTargetFolder) {
    // One letter before a colon counts as a drive and is refused, while "ab:c" passes. The part
    // after the colon is judged too, so "ab:.." and "ab:" fail. Bytes from 0x80 up have to pass;
    // where char is signed they are negative, and a plain comparison with the blank would take
    // them for control characters.
    const std::vector<SafetyRow> rows = {
        {"a plain name", "report.txt", true},
        {"dots inside a name", "release..tar", true},
        {"a leading dot", ".profile", true},
        {"a colon after the second character", "ab:c", true},
        {"parent folder", "..", false},
        {"current folder", ".", false},
        {"empty", "", false},
        {"a path up", "../x", false},
        {"a path down", "a/b", false},
        {"an absolute path", "/etc/passwd", false},
        {"a backslash path", "..\\x", false},
        {"a drive prefix", "C:x", false},
        {"a lower-case drive prefix", "c:..", false},
        {"parent after a colon", "ab:..", false},
        {"nothing after a colon", "ab:", false},
        {"a line feed", "a\nb", false},
        {"a carriage return", "a\r", false},
        {"a tab", "a\tb", false},
        {"DEL", "a\x7f", false},
        {"UTF-8 bytes", "gr\xC3\xBC\xC3\x9F" "e", true},
    };
    for (const auto& row : rows) EXPECT_EQ(IsSafeListedName(row.name), row.safe) << row.rule;
}

// The string constructor repeats a single char only, and the letters used below take two bytes
// each.
std::string Repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(QuotedLogName, ShowsTheFirst64CharactersAndCountsCharacters) {
    const std::string cyrillicLetter = "\xD0\xB6", umlaut = "\xC3\xA4", latin1Mu = "\xB5";
    struct Row {
        const char* rule;
        std::string name;
        std::string shown;
    };
    // The limit of 64 counts characters, not bytes: 42 Cyrillic letters are 84 bytes and still
    // shown whole. With 63 x and two umlauts, the 64th character ends at byte 65, so a cut at 64
    // bytes would split it. A lone 0xB5 is no valid UTF-8 and counts as one character.
    const std::vector<Row> rows{
        {"a control character as hex", "a\x01" "b", "\"a\\x01b\""},
        {"64 characters whole", std::string(64, 'x'), "\"" + std::string(64, 'x') + "\""},
        {"65 characters cut", std::string(65, 'x'), "\"" + std::string(64, 'x') + "...\" (65 characters)"},
        {"42 Cyrillic letters whole", Repeated(cyrillicLetter, 42), "\"" + Repeated(cyrillicLetter, 42) + "\""},
        {"70 Cyrillic letters cut at a letter",
         Repeated(cyrillicLetter, 70), "\"" + Repeated(cyrillicLetter, 64) + "...\" (70 characters)"},
        {"never inside a UTF-8 letter",
         std::string(63, 'x') + umlaut + umlaut, "\"" + std::string(63, 'x') + umlaut + "...\" (65 characters)"},
        {"Latin-1 bytes are characters, shown as they are",
         Repeated(latin1Mu, 70), "\"" + Repeated(latin1Mu, 64) + "...\" (70 characters)"},
    };
    for (const Row& row : rows) EXPECT_EQ(QuotedLogName(row.name), row.shown) << row.rule;
}

TEST(IsSafeListedName, NoLongerThanALocalFileName) {
    // The limit itself still passes; one byte more is refused.
    EXPECT_TRUE(IsSafeListedName(std::string(kLongestLocalName, 'a')));
    EXPECT_FALSE(IsSafeListedName(std::string(kLongestLocalName + 1, 'a')));
}

// A line made of pieces from the script, a listing or a path, and the listed name refused in it.
struct ListedRow {
    const char* rule;
    std::vector<std::pair<std::string, Origin>> pieces;
    // The refused name alone, without the text around it, or empty when the line passes.
    std::optional<std::string> unsafe;
};
// Only pieces marked name are judged: "../up/x" passes as script text, while "/tmp/x" is refused
// as a listed name.
constexpr Origin script = Origin::Script, name = Origin::Name, path = Origin::Path;

TEST(UnsafeListedName, JudgesEachListedNameInAPathAndNothingElse) {
    const std::vector<ListedRow> rows = {
        {"the script's own path", {{"../up/x", script}}, std::nullopt},
        {"a current folder is a path", {{"/home/u/in", path}, {"/", script}, {"f.txt", name}}, std::nullopt},
        {"a name in a folder", {{"in/", script}, {"a \"b\".txt", name}}, std::nullopt},
        {"a name holding a folder", {{"in/", script}, {"/tmp/x", name}}, "/tmp/x"},
        {"dot dot", {{"in/", script}, {"..", name}, {"/x", script}}, ".."},
        {"dot", {{".", name}}, "."},
        {"the second of two names", {{"ok", name}, {"/", script}, {"a\\b", name}}, "a\\b"},
    };
    for (const auto& row : rows) {
        // The check goes on after a good name: in the last row "ok" passes and the second listed
        // name is the one returned.
        EXPECT_EQ(UnsafeListedName(Pieces(row.pieces)), row.unsafe) << row.rule;
    }
}

// A listed name in a command line stays one argument and is never an option of the program,
// judged as the program's arguments are split; the script's own options stay its own.
TEST(UnsafeListedNameInCommandLine, KeepsAListedNameFromBeginningAnOption) {
    // What counts is whether the listed name stands at the start of an argument once quotes are
    // removed. An empty quoted pair adds nothing, so -rf after it still begins one. After "out/"
    // or "-f" the name only continues an argument, and a blank inside quotes starts no new one, so
    // "x -n" stays whole.
    const std::vector<ListedRow> rows = {
        {"a plain name", {{"/bin/mv ", script}, {"a-1.txt", name}, {" done", script}}, std::nullopt},
        {"an option", {{"/bin/mv ", script}, {"-t..", name}, {" done", script}}, "-t.."},
        {"an option in the script's quotes", {{"/bin/rm \"", script}, {"-rf", name}, {"\"", script}}, "-rf"},
        {"an option after an empty quoted pair", {{"/bin/rm \"\"", script}, {"-rf", name}}, "-rf"},
        {"the program itself", {{"-x", name}, {" /tmp", script}}, "-x"},
        {"a name inside an argument", {{"/bin/rm out/", script}, {"-rf", name}}, std::nullopt},
        {"the script's own option with a listed value", {{"/bin/cut -f", script}, {"-2", name}}, std::nullopt},
        {"the script's own option before a name", {{"/bin/cp -p ", script}, {"a.txt", name}}, std::nullopt},
        {"a folder in front is a path", {{"/tmp/-dir/prog ", path}, {"x", name}}, std::nullopt},
        {"inside a quoted argument after a blank", {{"/bin/echo \"x ", script}, {"-n", name}, {"\"", script}},
         std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(UnsafeListedNameInCommandLine(Pieces(row.pieces)), row.unsafe) << row.rule;
}

TEST(PrintableName, ShowsControlCharactersAsHex) {
    EXPECT_EQ(PrintableName("a\r\nb"), "a\\x0D\\x0Ab");
    EXPECT_EQ(PrintableName("plain"), "plain");
    // The length is given because the constructor would otherwise stop at the zero byte and the
    // test would see only "x".
    EXPECT_EQ(PrintableName(std::string("x\0y", 3)), "x\\x00y");
    // DEL lies above the printable ASCII range and not below the blank, so it needs its own case
    // beside the codes under 0x20.
    EXPECT_EQ(PrintableName("\x7f"), "\\x7F");
}

}  // namespace
}  // namespace runner
