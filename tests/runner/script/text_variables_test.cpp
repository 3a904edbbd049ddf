// The variable store and "%%" references.
#include "platform/text.h"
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
        MarkedLine marked(line);
        ExpandVariables(marked, variables, budget);
        return marked.text();
    }
};

TEST_F(Variables, NamesCompareTrimmedAndInAnyCaseAndKeepTheirFirstCase) {
    variables.SetTextVariable(" Name ", "one");
    variables.SetTextVariable("NAME", "two");
    variables.SetTextVariable("let name", "three");
    ASSERT_EQ(variables.TextVariables().size(), 1u);
    EXPECT_EQ(variables.TextVariables()[0], std::string("Name") + VarSeparator + "three");
    EXPECT_EQ(variables.GetTextVariable("nAmE"), "three");
    EXPECT_EQ(variables.GetTextVariable("missing"), "");
}

TEST_F(Variables, ValuesAreStoredUnchangedAndReadTrimmedUpToTheSeparator) {
    variables.SetTextVariable("a", "  padded  ");
    EXPECT_EQ(variables.TextVariables()[0], std::string("a") + VarSeparator + "  padded  ");
    EXPECT_EQ(variables.GetTextVariable("a"), "padded");
    variables.SetTextVariable("b", std::string("left") + VarSeparator + "right");
    EXPECT_EQ(variables.GetTextVariable("b"), "left");
}

TEST_F(Variables, NumericDeclarationsSetTheEvaluatorAndRemoteNumber) {
    variables.DeclareNumericVariable("count", 0);
    variables.DeclareNumericVariable("count", 0);
    EXPECT_TRUE(variables.IsNumericVariable("COUNT"));
    EXPECT_TRUE(variables.IsNumericVariable("Count"));
    EXPECT_EQ(variables.NumericVariableNames(), (std::vector<std::string>{"COUNT", "COUNT"}));
    EXPECT_EQ(variables.GetTextVariable("REMOTENUMBER"), "0");
    numbers.SetVariable("COUNT", 2.5);
    EXPECT_EQ(Expand("%%count%%"), "2.5");
    numbers.SetVariable("COUNT", 3);
    EXPECT_EQ(Expand("[%%Count%%]"), "3");
    EXPECT_THROW(variables.DeclareNumericVariable("1bad", 0), ScriptError);
}

// The store as the rules describe it, with a linear search: the oracle for many variables.
class LinearStore {
public:
    void Set(const std::string& name, const std::string& value) {
        std::string trimmed = platform::Trim(name);
        if (platform::StartsWithText(trimmed, "LET ")) trimmed = platform::Trim(trimmed.substr(4));
        const std::string key = Key(trimmed);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (keys_[i] == key) {
                entries[i] = NamePart(entries[i]) + VarSeparator + value;
                return;
            }
        entries.push_back(trimmed + VarSeparator + value);
        keys_.push_back(Key(NamePart(entries.back())));
    }
    std::string Get(const std::string& name) const {
        const std::string key = Key(name);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (keys_[i] == key) {
                const std::string value = entries[i].substr(entries[i].find(VarSeparator) + 1);
                return platform::Trim(value.substr(0, value.find(VarSeparator)));
            }
        return "";
    }
    std::vector<std::string> entries;

private:
    static std::string NamePart(const std::string& entry) { return entry.substr(0, entry.find(VarSeparator)); }
    static std::string Key(const std::string& name) { return platform::UpperCase(platform::Trim(name)); }
    std::vector<std::string> keys_;  // the compared form of each entry's name
};

// One kind of assignment, made for every number i; `read` is the name looked up afterwards.
struct ManyRow {
    const char* rule;
    std::string (*name)(int i);
    std::string (*value)(int i);
    std::string (*read)(int i);
};

TEST_F(Variables, ThousandsOfVariablesKeepTheirValuesNamesAndOrder) {
    const std::vector<ManyRow> rows = {
        {"first case kept", [](int i) { return "Mixed_" + std::to_string(i); },
         [](int i) { return "one " + std::to_string(i); }, [](int i) { return "mIXED_" + std::to_string(i); }},
        {"a second case replaces the value", [](int i) { return "MIXED_" + std::to_string(i); },
         [](int i) { return "two " + std::to_string(i); }, [](int i) { return "mixed_" + std::to_string(i); }},
        {"padded names and LET", [](int i) { return "  let Padded_" + std::to_string(i) + "  "; },
         [](int i) { return "  %%x%% |" + std::to_string(i) + "=  "; }, [](int i) { return " padded_" + std::to_string(i); }},
        {"values read up to a separator", [](int i) { return "Sep_" + std::to_string(i); },
         [](int i) { return std::to_string(i) + std::string(1, VarSeparator) + "hidden"; },
         [](int i) { return "SEP_" + std::to_string(i); }},
        {"a name holding a separator answers to the part before it",
         [](int i) { return "Cut_" + std::to_string(i) + std::string(1, VarSeparator) + "rest"; },
         [](int i) { return "v" + std::to_string(i); }, [](int i) { return "cut_" + std::to_string(i); }},
        {"the same name with a separator never finds itself",
         [](int i) { return "Cut_" + std::to_string(i) + std::string(1, VarSeparator) + "rest"; },
         [](int i) { return "w" + std::to_string(i); },
         [](int i) { return "Cut_" + std::to_string(i) + std::string(1, VarSeparator) + "rest"; }},
        {"bytes above 127 compare as they are", [](int i) { return "\xE4_" + std::to_string(i); },
         [](int i) { return "\xC4" + std::to_string(i); }, [](int i) { return "\xE4_" + std::to_string(i); }},
        {"a text variable beside a numeric one", [](int i) { return "count_" + std::to_string(i); },
         [](int i) { return "text " + std::to_string(i); }, [](int i) { return "COUNT_" + std::to_string(i); }},
    };
    constexpr int kCount = 1000;
    LinearStore oracle;
    std::vector<std::string> numeric;
    for (int i = 0; i < kCount; ++i) {
        variables.DeclareNumericVariable("Count_" + std::to_string(i), 0);
        numeric.push_back("COUNT_" + std::to_string(i));
        oracle.Set("REMOTENUMBER", "0");
        for (const ManyRow& row : rows) {
            variables.SetTextVariable(row.name(i), row.value(i));
            oracle.Set(row.name(i), row.value(i));
        }
        numbers.SetVariable("COUNT_" + std::to_string(i), i + 0.5);
    }
    for (const ManyRow& row : rows)
        for (int i = 0; i < kCount; i += 3)
            ASSERT_EQ(variables.GetTextVariable(row.read(i)), oracle.Get(row.read(i))) << row.rule << " " << i;
    EXPECT_EQ(variables.TextVariables(), oracle.entries) << "names, values and the order of first assignment";
    EXPECT_EQ(variables.NumericVariableNames(), numeric);
    EXPECT_EQ(variables.GetTextVariable("count_12"), "text 12");
    EXPECT_EQ(Expand("%%count_12%%"), "12.5") << "a reference reads the numeric variable first";
    EXPECT_EQ(variables.GetTextVariable("cut_5"), "rest") << "the entry's value runs from its first separator";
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
