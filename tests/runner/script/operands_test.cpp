// Operand words and plain operands, as "LET " uses them.
#include "runner/script/operands.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

class Host final : public OperandHost {
public:
    bool success = true;
    bool LastSuccess() const override { return success; }
    bool HostAvailable() override { return false; }
    bool Connected() override { return false; }
    bool LocalFileExists(const std::string&) override { return false; }
    std::int64_t LocalFileSize(const std::string&) override { return -1; }
    bool RemoteFileExists(const std::string&) override { return false; }
    std::int64_t RemoteFileSize(const std::string&) override { return -1; }
};

struct Row {
    const char* rule;
    bool success;
    std::string text;
    TOperand operand;
};

TEST(EvaluateOperand, WordsGiveTrueOrFalseAndEverythingElseItself) {
    const std::vector<Row> rows = {
        {"success after a success", true, "success", {okBoolean, "True"}},
        {"success after a failure", false, "SUCCESS", {okBoolean, "False"}},
        {"not negates a word", false, "not success", {okBoolean, "True"}},
        {"not in upper case", true, "NOT success", {okBoolean, "False"}},
        {"winnt", true, "winnt", {okBoolean, "True"}},
        {"a word at the start of a longer operand", true, "successful", {okBoolean, "True"}},
        {"text gives itself", true, "ready", {okText, "ready"}},
        {"not before text is dropped", true, "not ready", {okText, "ready"}},
        {"quoted text is unquoted", true, "\"two words\"", {okText, "two words"}},
        {"an integer", true, " -42 ", {okInteger, "-42"}},
        {"a decimal is text", true, "1.5", {okText, "1.5"}},
        {"empty", true, "", {okText, ""}},
    };
    for (const auto& row : rows) {
        Host host;
        host.success = row.success;
        EXPECT_EQ(EvaluateOperand(row.text, host), row.operand) << row.rule;
    }
}

}  // namespace
}  // namespace runner
