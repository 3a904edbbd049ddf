// Conditions of "IF " lines: operand kinds, relations, "not", "then" and the kind mismatch.
#include "runner/script/conditions.h"

#include "runner/script/marked_line_builder.h"

#include "runner/script/conversions.h"
#include "runner/script/script_error.h"

#include <gtest/gtest.h>

#include <map>

namespace runner {
namespace {

// Evaluates IF conditions against a stub host that answers from plain fields and records each file
// question it is asked. Conditions arrive either as plain text or as a MarkedLine whose outside
// names must not be read as syntax. The tests check the truth value, the recorded questions, or
// the exact error text. Each table row builds its own host, so answers and records do not carry
// over between rows.
class Host final : public OperandHost {
public:
    // The table rows depend on these defaults: "success = not connected" holds only because one is
    // true and the other false.
    bool success = true;
    bool connected = false;
    bool hostAvailable = false;
    std::map<std::string, std::int64_t> localFiles;  // name -> size
    // Questions are kept in call order with the name as the evaluator passed it, which shows how
    // it was trimmed and unquoted. The three status questions are not recorded.
    std::vector<std::string> asked;

    bool LastSuccess() const override { return success; }
    bool HostAvailable() override { return hostAvailable; }
    bool Connected() override { return connected; }
    bool LocalFileExists(const MarkedLine& name) override {
        asked.push_back("exists " + name.text());
        return localFiles.count(name.text()) > 0;
    }
    std::int64_t LocalFileSize(const MarkedLine& name) override {
        asked.push_back("size " + name.text());
        auto it = localFiles.find(name.text());
        // A missing file has size -1, never 0, so a script can tell it from an empty one.
        return it == localFiles.end() ? -1 : it->second;
    }
    bool RemoteFileExists(const std::string& name) override {
        asked.push_back("remote exists " + name);
        return false;
    }
    std::int64_t RemoteFileSize(const std::string& name) override {
        asked.push_back("remote size " + name);
        // The fixed size sits exactly on the limit in the ">= 2048" row, so that row would fail if
        // the relation were read as ">".
        return 2048;
    }
};

struct Row {
    const char* rule;
    std::string condition;
    bool holds;
};

TEST(EvaluateCondition, HoldsAsTheTableSays) {
    // Several rows fail if the operator is found in the wrong order. Cut at "<", a=b<c would
    // compare "a=b" with "c" and hold; cut at "=", it compares "a" with "b<c" and does not.
    // Likewise, cutting "1 != 2" at "=" would leave the text "1 !" against a number, which is a
    // mismatch error. "10 > 9" shows the numeric comparison, since as texts "10" sorts before "9".
    const std::vector<Row> rows = {
        {"success alone after a success", "success", true},
        {"not success after a success", "not success", false},
        {"then is dropped", "success then", true},
        {"THEN in upper case too", "success THEN", true},
        {"a word ending in then is kept", "x=xthen", false},
        {"two words: both must be true", "success = connected", false},
        {"two words: the relation is not used", "success != success", true},
        {"two false words never hold", "connected = connected", false},
        {"not on the right", "success = not connected", true},
        {"ipavailable reads the host", "ipavailable", false},
        {"one empty text holds", "\"\"", true},
        {"one text does not hold", "ready", false},
        {"texts are equal", "abc = abc", true},
        {"texts compare with case", "abc = ABC", false},
        {"texts compare by codes", "B < a", true},
        {"not equal texts", "abc != abd", true},
        {"<= on texts", "abc <= abc", true},
        {">= on texts", "abd >= abc", true},
        {"> on texts", "b > a", true},
        {"quoted texts with blanks", "\"a b\" = \"a b\"", true},
        {"numbers compare as numbers", "10 > 9", true},
        {"numbers: less", "-5 < 3", true},
        {"numbers: equal with a sign", "+7 = 7", true},
        {"numbers: not equal", "7 != 7", false},
        {"numbers: <=", "7 <= 6", false},
        {"numbers beyond 32 bits", "3000000000 > 2999999999", true},
        {"!= is found before =", "1 != 2", true},
        {"<= is found before <", "2 <= 2", true},
        {"the first operator in table order wins", "a=b<c", false},
        {"local-exists of a file", "local-exists(there.txt)", true},
        {"local-exists of a missing file", "local-exists(gone.txt)", false},
        {"not local-exists of a missing file", "NOT LOCAL-EXISTS(gone.txt)", true},
        {"local-filesize compares as a number", "local-filesize(there.txt) > 9", true},
        {"local-filesize of a missing file is -1", "local-filesize(gone.txt) = -1", true},
        {"remote-filesize", "remote-filesize(r.bin) >= 2048", true},
        {"remote-exists", "remote-exists(r.bin)", false},
    };
    for (const auto& row : rows) {
        Host host;
        host.localFiles["there.txt"] = 10;
        EXPECT_EQ(EvaluateCondition(row.condition, host), row.holds) << row.rule << ": " << row.condition;
    }
}

TEST(EvaluateCondition, NotAfterAFailure) {
    Host host;
    host.success = false;
    EXPECT_TRUE(EvaluateCondition("not success", host));
    EXPECT_FALSE(EvaluateCondition("success", host));
}

TEST(EvaluateCondition, NamesInParenthesesAreUnquotedAndEndAtTheFirstParenthesis) {
    Host host;
    EvaluateCondition("local-exists(\"my file.txt\")", host);
    // The name ends at the first closing parenthesis and is trimmed, giving a.txt. The results are
    // ignored here, because only the names that reach the host matter.
    EvaluateCondition("local-filesize( a.txt ) x) = 1", host);
    EvaluateCondition("remote-exists(no close", host);
    EXPECT_EQ(host.asked, (std::vector<std::string>{"exists my file.txt", "size a.txt", "remote exists no close"}));
}

// A listed name in a condition is itself: its "=", quotes and words are no relation, quoting or
// operand word.
TEST(EvaluateCondition, ANameFromOutsideIsItself) {
    const Origin script = Origin::Script, name = Origin::Name;
    // An empty asked list is an expectation too: it proves that a name which merely looks like a
    // file test never reaches the host.
    struct MarkedRow {
        const char* rule;
        std::vector<std::pair<std::string, Origin>> pieces;
        bool holds;
        std::vector<std::string> asked;
    };
    // The second row reads "x" = "x" = "x" as plain text, but its left operand is the whole name
    // x" = "x and its right one is x, so it does not hold. Origin does not fix the kind, though:
    // the listed name 123 still compares as a number with 100. In the last row, dropping "then"
    // would leave a = a and make the condition true.
    const std::vector<MarkedRow> rows = {
        {"an equals sign inside names", {{"a=b", name}, {" = ", script}, {"a=b", name}}, true, {}},
        {"quotes and a relation inside a quoted name",
         {{"\"", script}, {"x\" = \"x", name}, {"\" = \"x\"", script}}, false, {}},
        {"the same name quoted on both sides",
         {{"\"", script}, {"x\" = \"x", name}, {"\" = \"", script}, {"x\" = \"x", name}, {"\"", script}}, true, {}},
        {"a name that reads as an operand word", {{"success", name}}, false, {}},
        {"a name that reads as a file test", {{"local-exists(there.txt)", name}}, false, {}},
        {"a name inside the script's file test", {{"local-exists(", script}, {"there.txt", name}, {")", script}}, true,
         {"exists there.txt"}},
        {"a listed number compares as a number", {{"123", name}, {" > 100", script}}, true, {}},
        {"then from outside is part of the name", {{"a", script}, {" = ", script}, {"a then", name}}, false, {}},
    };
    for (const auto& row : rows) {
        Host host;
        host.localFiles["there.txt"] = 10;
        const MarkedLine line = Pieces(row.pieces);
        // The condition starts at position 1, the first character of the line.
        EXPECT_EQ(EvaluateCondition(line, 1, host), row.holds) << row.rule << ": " << line.text();
        EXPECT_EQ(host.asked, row.asked) << row.rule;
    }
}

TEST(EvaluateCondition, OperandsOfDifferentKindsRaiseTheMismatchError) {
    // The kinds that meet here are a truth word with a text, a number with a text, a text with a
    // number, and a file test with a number. True is no operand word, so it counts as text.
    const std::vector<std::string> mismatched = {"success = True", "10 > nine", "ready = 5", "local-exists(a) = 1"};
    for (const auto& condition : mismatched) {
        Host host;
        // The message is part of what is checked, so the error is caught by hand instead of with
        // EXPECT_THROW. ADD_FAILURE does not leave the test, so the remaining conditions still run
        // after one that raises nothing.
        try {
            EvaluateCondition(condition, host);
            ADD_FAILURE() << condition << " raised nothing";
        } catch (const ScriptError& error) {
            EXPECT_STREQ(error.what(), "Error in \"IF\" expression evaluation: Value types mismatch...") << condition;
        }
    }
}

// A lone operand is compared with an empty right side. That is why the empty text holds alone and
// "ready" does not, and why a lone number fails: the empty side cannot be converted, as the empty
// quotes in the message show.
TEST(EvaluateCondition, ANumberAloneRaisesTheConversionError) {
    Host host;
    try {
        EvaluateCondition("42", host);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'' is not a valid integer value");
    }
}

}  // namespace
}  // namespace runner
