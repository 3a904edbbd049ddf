// The variable store and "%%" references.
#include "runner/script/expansion_budget.h"
#include "runner/script/variable_expansion.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

class Variables : public ::testing::Test {
protected:
    TParser numbers;
    TScriptVariables variables{numbers};

    std::string Expand(const std::string& line) {
        ExpansionBudget budget;
        return ExpandVariables(line, variables, budget);
    }
};

TEST_F(Variables, NamesCompareTrimmedAndInAnyCaseAndKeepTheirFirstCase) {
    variables.SetTextVariable(" Name ", "one");
    variables.SetTextVariable("NAME", "two");
    variables.SetTextVariable("let name", "three");
    ASSERT_EQ(variables.TextVariables.size(), 1u);
    EXPECT_EQ(variables.TextVariables[0], std::string("Name") + VarSeparator + "three");
    EXPECT_EQ(variables.GetTextVariable("nAmE"), "three");
    EXPECT_EQ(variables.GetTextVariable("missing"), "");
}

TEST_F(Variables, ValuesAreStoredUnchangedAndReadTrimmedUpToTheSeparator) {
    variables.SetTextVariable("a", "  padded  ");
    EXPECT_EQ(variables.TextVariables[0], std::string("a") + VarSeparator + "  padded  ");
    EXPECT_EQ(variables.GetTextVariable("a"), "padded");
    variables.SetTextVariable("b", std::string("left") + VarSeparator + "right");
    EXPECT_EQ(variables.GetTextVariable("b"), "left");
}

TEST_F(Variables, NumericDeclarationsSetTheEvaluatorAndRemoteNumber) {
    variables.DeclareNumericVariable("count", 0);
    variables.DeclareNumericVariable("count", 0);
    EXPECT_TRUE(variables.IsNumericVariable("COUNT"));
    EXPECT_TRUE(variables.IsNumericVariable("Count"));
    EXPECT_EQ(variables.NumericVariableNames, (std::vector<std::string>{"COUNT", "COUNT"}));
    EXPECT_EQ(variables.GetTextVariable("REMOTENUMBER"), "0");
    numbers.SetVariable("COUNT", 2.5);
    EXPECT_EQ(Expand("%%count%%"), "2.5");
    numbers.SetVariable("COUNT", 3);
    EXPECT_EQ(Expand("[%%Count%%]"), "3");
    EXPECT_THROW(variables.DeclareNumericVariable("1bad", 0), ScriptError);
}

struct ExpandRow {
    const char* rule;
    std::string line, expanded;
};

TEST_F(Variables, ReferencesExpand) {
    variables.SetTextVariable("name", "value");
    variables.SetTextVariable("empty", "");
    variables.SetTextVariable("inner", "%%name%%!");
    variables.SetTextVariable("half", "%");
    const std::vector<ExpandRow> rows = {
        {"mixed case", "a %%Name%% b", "a value b"},
        {"upper case", "%%NAME%%", "value"},
        {"bracket form with blanks inside", "[%%  name  %%]", "value"},
        {"undefined name disappears", "x%%nothing%%y", "xy"},
        {"empty variable", "%%empty%%", ""},
        {"a value holding a reference is expanded too", "<%%inner%%>", "<value!>"},
        {"an opening marker without its close stays", "50%% off", "50%% off"},
        {"an unclosed bracket marker stays", "[%%name", "[%%name"},
        {"bracket form first, then plain", "[%%name%%] %%name%%", "value value"},
        {"a value's percent joined to the next percent forms a marker", "%%half%%%name%%", "value"},
    };
    for (const auto& row : rows) EXPECT_EQ(Expand(row.line), row.expanded) << row.rule;
}

TEST_F(Variables, AValueThatRefersToItselfEndsInAnError) {
    variables.SetTextVariable("loop", "x%%loop%%");
    EXPECT_THROW(Expand("%%loop%%"), ScriptError);
    variables.SetTextVariable("grow", "%%grow%%%%grow%%");
    try {
        Expand("%%grow%%");
        FAIL();
    } catch (const ScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("Line"), std::string::npos);
    }
}

}  // namespace
}  // namespace runner
