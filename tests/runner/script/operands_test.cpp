// Operand words and plain operands, as "LET " uses them.
#include "marked_line_builder.h"
#include "runner/script/operands.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Checks how an operand of the script is turned into a typed value, and what "LET " stores for it.
// EvaluateOperand recognises words such as "success" and asks this host for the answers; other
// text becomes an integer or plain text. OperandValue does the same for "LET " but returns a
// marked line, so that text from a listed name keeps its origin. The host answers with fixed
// values, except for success, which a test sets before it evaluates.
class Host final : public OperandHost {
public:
    bool success = true;
    bool LastSuccess() const override { return success; }
    bool HostAvailable() override { return false; }
    bool Connected() override { return false; }
    bool LocalFileExists(const MarkedLine&) override { return false; }
    std::int64_t LocalFileSize(const MarkedLine&) override { return -1; }
    bool RemoteFileExists(const std::string&) override { return false; }
    // -1 is the size this host gives for a file it does not have, and it shows up as the integer
    // operand "-1".
    std::int64_t RemoteFileSize(const std::string&) override { return -1; }
};

struct Row {
    const char* rule;
    bool success;
    std::string text;
    TOperand operand;
};

void ExpectOperands(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        // A new host for each row keeps the success flag of one row from reaching the next.
        Host host;
        host.success = row.success;
        // The row's plain string counts as the script's own text, so the "=" in "success=x" may
        // end the word.
        EXPECT_EQ(EvaluateOperand(row.text, host), row.operand) << row.rule;
    }
}

TEST(EvaluateOperand, WordsGiveTrueOrFalseAndEverythingElseItself) {
    // "not" negates a word's answer, but before other text it is dropped and the text stays: "not
    // ready" gives "ready". Only whole numbers become okInteger, with the blanks around them
    // removed; "1.5" stays text.
    const std::vector<Row> rows = {
        {"success after a success", true, "success", {okBoolean, "True"}},
        {"success after a failure", false, "SUCCESS", {okBoolean, "False"}},
        {"not negates a word", false, "not success", {okBoolean, "True"}},
        {"not in upper case", true, "NOT success", {okBoolean, "False"}},
        {"winnt", true, "winnt", {okBoolean, "True"}},
        {"text gives itself", true, "ready", {okText, "ready"}},
        {"not before text is dropped", true, "not ready", {okText, "ready"}},
        {"quoted text is unquoted", true, "\"two words\"", {okText, "two words"}},
        {"an integer", true, " -42 ", {okInteger, "-42"}},
        {"a decimal is text", true, "1.5", {okText, "1.5"}},
        {"empty", true, "", {okText, ""}},
    };
    ExpectOperands(rows);
}

// An operand word counts only as a whole word: at the operand's end, or before a blank or a
// relation; the words ending in "(" bring their own end.
TEST(EvaluateOperand, WordsCountOnlyWhole) {
    // What follows a complete word is not part of the result: "success=x" and "success and more"
    // both give True, without any comparison. "connected>=x" gives False because the host reports
    // no connection, not because of the relation.
    const std::vector<Row> rows = {
        {"a longer word is text", true, "Successfully uploaded", {okText, "Successfully uploaded"}},
        {"a longer word alone", true, "successful", {okText, "successful"}},
        {"connected as a prefix", true, "connectedness", {okText, "connectedness"}},
        {"winnt as a prefix", true, "winnt4", {okText, "winnt4"}},
        {"hostavailable as a prefix", true, "hostavailable_now", {okText, "hostavailable_now"}},
        {"not before a longer word", true, "not successes", {okText, "successes"}},
        {"a word joined by a dash", true, "success-rate", {okText, "success-rate"}},
        // Unchanged: the word alone, before a blank, before a relation, and the words with "(".
        {"the word alone", true, "success", {okBoolean, "True"}},
        {"the word in capitals", false, "SUCCESS", {okBoolean, "False"}},
        {"the word before a blank", true, "success and more", {okBoolean, "True"}},
        {"the word before =", true, "success=x", {okBoolean, "True"}},
        {"the word before !=", true, "success!=x", {okBoolean, "True"}},
        {"the word before <", true, "success<x", {okBoolean, "True"}},
        {"the word before >=", true, "connected>=x", {okBoolean, "False"}},
        {"a ! alone is no relation", true, "success!", {okText, "success!"}},
        {"a word with its bracket", true, "local-exists(x.txt)", {okBoolean, "False"}},
        {"a size word runs into its name", true, "local-filesize(x.txt)", {okInteger, "-1"}},
    };
    ExpectOperands(rows);
}

TEST(EvaluateOperand, OnlyTheScriptsOwnRelationEndsAWord) {
    Host host;
    const auto script = Origin::Script, name = Origin::Name;
    // The same bytes give different results by origin: "=x" from a listed name leaves "success=x"
    // as text, while the script's own "=x" in the next check ends the word. A blank ends the word
    // even when it comes from a name.
    EXPECT_EQ(EvaluateOperand(Pieces({{"success", script}, {"=x", name}}), host), (TOperand{okText, "success=x"}));
    EXPECT_EQ(EvaluateOperand(Pieces({{"success", script}, {"=x", script}}), host), (TOperand{okBoolean, "True"}));
    EXPECT_EQ(EvaluateOperand(Pieces({{"success", script}, {" x", name}}), host), (TOperand{okBoolean, "True"}));
}

// What "LET " stores: a word's result, evaluated now, is the runner's own text even when its
// name is listed; anything else keeps the origin of each byte.
TEST(OperandValue, EvaluatesWordsAndKeepsListedTextMarked) {
    Host host;
    const auto script = Origin::Script, name = Origin::Name;
    // In the second row the host says the file does not exist, so "not" turns the answer into
    // "True". The script's quotes around a listed name are removed and the rest stays marked as
    // the name. A word that comes wholly from a name is not evaluated and stays as text.
    const struct {
        const char* rule;
        MarkedLine operand;
        MarkedLine value;
    } rows[] = {
        {"a size of a listed name", Pieces({{"local-filesize(", script}, {"a.txt", name}, {")", script}}),
         MarkedLine("-1")},
        {"a word of a listed name", Pieces({{"not local-exists(", script}, {"a.txt", name}, {")", script}}),
         MarkedLine("True")},
        {"a listed name", Pieces({{"x ", script}, {"a.txt", name}}), Pieces({{"x ", script}, {"a.txt", name}})},
        {"a listed name in the script's quotes", Pieces({{"\"", script}, {"a b", name}, {"\"", script}}),
         MarkedLine("a b", name)},
        {"a listed word is itself", MarkedLine("local-filesize(a.txt)", name), MarkedLine("local-filesize(a.txt)", name)},
    };
    for (const auto& row : rows) {
        const MarkedLine value = OperandValue(row.operand, host);
        EXPECT_EQ(value.text(), row.value.text()) << row.rule;
        // The marks are compared as well, because the text alone cannot tell the script's bytes
        // from those of a listed name.
        EXPECT_EQ(value.marks(), row.value.marks()) << row.rule;
    }
}

}  // namespace
}  // namespace runner
