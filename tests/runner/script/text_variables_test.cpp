// The variable store and "%%" references.
#include "platform/letter_case.h"
#include "platform/text.h"
#include "runner/script/expansion_budget.h"
#include "runner/script/variable_expansion.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

class Variables : public ::testing::Test {
protected:
    // Must be declared before the variables: members are constructed in declaration order, and the
    // store takes this evaluator in its constructor. Tests change a number here and see it in the
    // next expansion.
    TParser numbers;
    TScriptVariables variables{numbers};

    // Expands one line with a budget of its own, so the work of one call never counts against the
    // next. The result is read back from the marked line, which is changed in place.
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
    // All three assignments reach one entry: blanks around the name, its case and a leading "let"
    // don't count. The value is the last one, the name's spelling the first one.
    ASSERT_EQ(variables.TextVariables().size(), 1u);
    EXPECT_EQ(variables.TextVariables()[0].name, "Name");
    EXPECT_EQ(variables.TextVariables()[0].value, "three");
    EXPECT_EQ(variables.GetTextVariable("nAmE"), "three");
    // An unknown name reads as an empty text, not as an error, so a caller can't tell it from a
    // variable that holds nothing.
    EXPECT_EQ(variables.GetTextVariable("missing"), "");
}

TEST_F(Variables, ValuesAreStoredUnchangedAndReadTrimmed) {
    variables.SetTextVariable("a", "  padded  ");
    EXPECT_EQ(variables.TextVariables()[0].value, "  padded  ");
    // Trimming happens on reading only. Code that goes through TextVariables() sees the blanks
    // that GetTextVariable() drops.
    EXPECT_EQ(variables.GetTextVariable("a"), "padded");
}

// UTF-8 letters hold bytes such as 0xB7 (з, η, the middle dot, シ): every byte of a name and a value
// is kept, and a reference gives the value whole.
TEST_F(Variables, NamesAndValuesKeepEveryByte) {
    for (const std::string text : {"заказ.txt", "Größe·2.csv", "η-ratio.dat", "シート.xls", "a\xB7" "-b"}) {
        variables.SetTextVariable("v", text);
        EXPECT_EQ(variables.GetTextVariable("v"), text);
        EXPECT_EQ(Expand("<%%v%%>"), "<" + text + ">");
        variables.SetTextVariable(text, "named");
        EXPECT_EQ(variables.GetTextVariable(text), "named") << text;
        EXPECT_EQ(Expand("%%" + text + "%%"), "named") << text;
    }
    variables.SetTextVariable("заказ", "first");
    // Each Cyrillic letter takes two bytes, so "за" is exactly the first four bytes of "заказ". A
    // lookup that compared only the shorter length would find it.
    EXPECT_EQ(variables.GetTextVariable("за"), "") << "a name is never found by its first bytes";
}

// The two names stand for one variable if found is true, else for two separate ones.
struct NameRow {
    const char* rule;
    std::string set, read;
    bool found;
};

// Names compare as a UTF-8 locale uppercases them; bytes that are no UTF-8 compare as they are.
TEST_F(Variables, NamesCompareWithoutCaseInEveryLetter) {
    const std::vector<NameRow> rows = {
        {"umlaut set in capitals", "Ä", "ä", true},
        {"umlaut set in small letters", "ärger", "ÄRGER", true},
        {"accents inside a name", "Café_Liste", "CAFÉ_LISTE", true},
        {"Cyrillic", "Файл", "ФАЙЛ", true},
        {"sharp s is not SS", "Maße", "MASSE", false},
        {"different letters", "ä", "ö", false},
        // Unchanged: ASCII in any case, Latin-1 bytes as they are.
        {"ASCII", "Count", "cOUNT", true},
        {"Latin-1 bytes", "\xE4", "\xC4", false},
    };
    for (const auto& row : rows) {
        // A fresh store for each row, so that the entry count and the entry at index 0 depend on
        // this row alone.
        TScriptVariables store{numbers};
        store.SetTextVariable(row.set, "value");
        EXPECT_EQ(store.GetTextVariable(row.read), row.found ? "value" : "") << row.rule;
        store.SetTextVariable(row.read, "second");
        // The second assignment shows the same rule on writing: a matching name replaces the value
        // and leaves one entry, any other name adds a second one. In both cases entry 0 is the one
        // made first.
        EXPECT_EQ(store.TextVariables().size(), row.found ? 1u : 2u) << row.rule;
        EXPECT_EQ(store.TextVariables()[0].name, row.set) << row.rule << ": the first case is kept";
    }
    // Expand() reads the fixture's store, not the ones made in the loop, so the variable is set
    // again here.
    variables.SetTextVariable("Ä", "found");
    EXPECT_EQ(Expand("<%%ä%%>"), "<found>");
}

TEST_F(Variables, NumericDeclarationsSetTheEvaluatorAndRemoteNumber) {
    variables.DeclareNumericVariable("count", 0);
    variables.DeclareNumericVariable("count", 0);
    EXPECT_TRUE(variables.IsNumericVariable("COUNT"));
    EXPECT_TRUE(variables.IsNumericVariable("Count"));
    // A repeated declaration isn't merged: the list holds the name twice, in capitals whatever
    // case was declared.
    EXPECT_EQ(variables.NumericVariableNames(), (std::vector<std::string>{"COUNT", "COUNT"}));
    // Declaring a numeric variable also sets this text variable, here from the second argument, 0.
    EXPECT_EQ(variables.GetTextVariable("REMOTENUMBER"), "0");
    // The number lives in the evaluator, so a change made there shows in the next reference
    // without any call to the store. Whole numbers expand without a decimal point.
    numbers.SetVariable("COUNT", 2.5);
    EXPECT_EQ(Expand("%%count%%"), "2.5");
    numbers.SetVariable("COUNT", 3);
    EXPECT_EQ(Expand("[%%Count%%]"), "3");
    EXPECT_THROW(variables.DeclareNumericVariable("1bad", 0), ScriptError);
}

// The store as the rules describe it, with a linear search: the oracle for many variables.
class LinearStore {
public:
    // Sets the first entry with an equal key and keeps its name as first written, or adds a new
    // entry at the end. The vector's order is therefore the order of first assignment.
    void Set(const std::string& name, const std::string& value) {
        // Trimmed twice: blanks before "let" would hide the prefix, and more may follow it. "  let
        // Padded_7  " becomes "let Padded_7", then "Padded_7".
        std::string trimmed = platform::Trim(name);
        if (platform::StartsWithText(trimmed, "LET ")) trimmed = platform::Trim(trimmed.substr(4));
        for (auto& entry : entries)
            if (Key(entry.first) == Key(trimmed)) {
                entry.second = value;
                return;
            }
        entries.emplace_back(trimmed, value);
    }
    // Gives the value trimmed, or an empty text for an unknown name. A "let" in front is not
    // removed here, unlike in Set().
    std::string Get(const std::string& name) const {
        for (const auto& entry : entries)
            if (Key(entry.first) == Key(name)) return platform::Trim(entry.second);
        return "";
    }
    // Public, so that the test can compare all names, values and their order in one step.
    std::vector<std::pair<std::string, std::string>> entries;  // name and value

private:
    // The form in which names are compared. It is computed anew for each comparison, which is slow
    // but leaves no index that could go wrong.
    static std::string Key(const std::string& name) { return platform::UpperCaseLetters(platform::Trim(name)); }
};

// One kind of assignment, made for every number i; `read` is the name looked up afterwards.
struct ManyRow {
    const char* rule;
    // Plain function pointers, to which lambdas without captures convert. A row can therefore
    // depend on i alone, which makes every call repeatable for both stores.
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
        {"values with UTF-8 letters", [](int i) { return "Utf_" + std::to_string(i); },
         [](int i) { return std::to_string(i) + "·заказ"; }, [](int i) { return "UTF_" + std::to_string(i); }},
        {"names with UTF-8 letters", [](int i) { return "Größe·" + std::to_string(i); },
         [](int i) { return "v" + std::to_string(i); }, [](int i) { return "GRößE·" + std::to_string(i); }},
        {"names that differ in the case of an umlaut", [](int i) { return "Ärger_" + std::to_string(i); },
         [](int i) { return "a" + std::to_string(i); }, [](int i) { return "ärger_" + std::to_string(i); }},
        {"bytes above 127 compare as they are", [](int i) { return "\xE4_" + std::to_string(i); },
         [](int i) { return "\xC4" + std::to_string(i); }, [](int i) { return "\xE4_" + std::to_string(i); }},
        {"a text variable beside a numeric one", [](int i) { return "count_" + std::to_string(i); },
         [](int i) { return "text " + std::to_string(i); }, [](int i) { return "COUNT_" + std::to_string(i); }},
    };
    // The first two rows share their names, so 8 rows give 7 names for each i. With REMOTENUMBER
    // the stores end up holding 7001 text entries.
    constexpr int kCount = 1000;
    LinearStore oracle;
    std::vector<std::string> numeric;
    for (int i = 0; i < kCount; ++i) {
        // The last row sets a text variable of the same name, so each i also shows that the
        // numeric and the text variable don't overwrite each other.
        variables.DeclareNumericVariable("Count_" + std::to_string(i), 0);
        numeric.push_back("COUNT_" + std::to_string(i));
        // Mirrors what the declaration above does to the text variables. It must come before the
        // rows, because REMOTENUMBER is the first entry and the order is compared at the end.
        oracle.Set("REMOTENUMBER", "0");
        for (const ManyRow& row : rows) {
            variables.SetTextVariable(row.name(i), row.value(i));
            oracle.Set(row.name(i), row.value(i));
        }
        // Set after the text variable: for i = 12 the evaluator holds 12.5 while the text stays
        // "text 12".
        numbers.SetVariable("COUNT_" + std::to_string(i), i + 0.5);
    }
    // Reading starts only when every assignment is done, so "Mixed_3" must already give "two 3".
    // Taking every third number limits the oracle's linear searches to 334 for each row.
    for (const ManyRow& row : rows)
        for (int i = 0; i < kCount; i += 3)
            ASSERT_EQ(variables.GetTextVariable(row.read(i)), oracle.Get(row.read(i))) << row.rule << " " << i;
    std::vector<std::pair<std::string, std::string>> stored;
    // Copied into pairs because the store's entries have their own type and the oracle holds
    // pairs.
    for (const auto& entry : variables.TextVariables()) stored.emplace_back(entry.name, entry.value);
    EXPECT_EQ(stored, oracle.entries) << "names, values and the order of first assignment";
    EXPECT_EQ(variables.NumericVariableNames(), numeric);
    // A lookup by GetTextVariable() sees the text variable even where a numeric one has the same
    // name.
    EXPECT_EQ(variables.GetTextVariable("count_12"), "text 12");
    EXPECT_EQ(Expand("%%count_12%%"), "12.5") << "a reference reads the numeric variable first";
}

struct ExpandRow {
    const char* rule;
    std::string line, expanded;
};

TEST_F(Variables, ReferencesExpand) {
    variables.SetTextVariable("name", "value");
    variables.SetTextVariable("empty", "");
    variables.SetTextVariable("inner", "%%name%%!");
    // For the last row: %%half%% is replaced by "%", which meets the following "%name%%" and makes
    // "%%name%%". That is found on the next search and gives "value".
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
    // Each replacement leaves one reference and one more x: x%%loop%%, xx%%loop%%, and so on. Only
    // a bound on the expansion can end it.
    variables.SetTextVariable("loop", "x%%loop%%");
    EXPECT_THROW(Expand("%%loop%%"), ScriptError);
    // Here the references double with every round, 1, 2, 4, 8, so the text grows much faster than
    // in the case above.
    variables.SetTextVariable("grow", "%%grow%%%%grow%%");
    try {
        Expand("%%grow%%");
        FAIL();
    } catch (const ScriptError& error) {
        // Only the word "Line" is checked, so the test doesn't depend on the rest of the message.
        EXPECT_NE(std::string(error.what()).find("Line"), std::string::npos);
    }
}

}  // namespace
}  // namespace runner
