// Names that the wizard and the templates write into quoted arguments, read back by the
// runner's own line preparation and argument splitting: each must come back as entered.
#include "editor/core/insert_templates.h"
#include "editor/core/send_to.h"
#include "editor/core/server_type_names.h"
#include "editor/core/wizard_activities.h"
#include "editor/core/wizard_script.h"
#include "platform/windows_command_line.h"
#include "runner/script/arguments.h"
#include "runner/script/keywords.h"
#include "runner/script/line_preparation.h"
#include "runner/script/scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct NameRow {
    std::string rule;
    std::string name;
    std::string readBack;  // what the runner reads; the name itself when empty
    std::string Expected() const { return readBack.empty() ? name : readBack; }
};

void PrintTo(const NameRow& row, std::ostream* out) { *out << row.rule; }

const std::vector<NameRow> kNames{
    {"a double quote ends no argument", "/ü dir; `x` $y 'q' \"dq\"", ""},
    {"a double quote inside a word", "say\"hi", ""},
    {"single quotes alone stay", "it's 'q'", ""},
    {"a single quote after a double quote", "a\"'b", ""},
    {"single percent signs are no reference", "50% off 100%", ""},
    {"an unclosed reference marker stays", "a%%b", ""},
    {"blanks inside, two in a row", "my  file name.txt", ""},
    {"semicolon", "a;b", ""},
    {"backquote and dollar", "`x` $HOME", ""},
    {"backslashes", "C:\\data\\x.txt", ""},
    {"non-ASCII letters", "заказ №5 Größe·2.csv", ""},
    {"the language reads a typed pair of single quotes as a double quote", "it''s", "it\"s"},
    {"the language reads a single quote before a double quote after it", "a'\"b", "a\"'b"},
    {"a reference typed into a field stays a reference", "a%%x%%b", "aXb"},
};

// Reads script lines as halcrest does: prepared, then taken apart from the command's position.
class RunnerReading {
public:
    RunnerReading() { variables.SetTextVariable("x", "X"); }

    // The line as the runner prepares it, and the position where its command's arguments start.
    runner::MarkedLine Prepared(const std::string& line, std::size_t& position) {
        runner::MarkedLine prepared = runner::PrepareLine(line, environment);
        const runner::TScriptCommand command = runner::MatchCommand(prepared.text());
        const auto rows = runner::CommandKeywords();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.code == command; });
        EXPECT_NE(row, rows.end()) << line;
        position = row == rows.end() ? 1 : row->keyword.size() + 1;
        return prepared;
    }
    std::pair<std::string, std::string> Arguments(const std::string& line) {
        std::size_t position = 0;
        const runner::MarkedLine prepared = Prepared(line, position);
        return runner::SplitArguments(prepared, position);
    }
    // A setting line: read both ways the settings are read.
    void ExpectSetting(const std::string& line, const std::string& expected) {
        std::size_t position = 0;
        const runner::MarkedLine prepared = Prepared(line, position);
        EXPECT_EQ(runner::UnquoteValue(prepared, position).text(), expected) << line;
        EXPECT_EQ(runner::SplitArguments(prepared, position).first, expected) << line;
    }

private:
    runner::TParser numbers;
    runner::TScriptVariables variables{numbers};
    runner::LineEnvironment environment{variables, [](const std::string&) {}, [] { return platform::LocalDateTime{}; }};
};

class ScriptQuoting : public ::testing::TestWithParam<NameRow> {
protected:
    std::pair<std::string, std::string> Arguments(const std::string& line) { return reading.Arguments(line); }
    RunnerReading reading;
};

TEST_P(ScriptQuoting, EveryWizardActivityArgument) {
    const auto kinds = editor::ActivityKinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const editor::ActivityKind& kind = kinds[k];
        using S = editor::LineShape;
        if (kind.fieldCount == 0 || kind.shape == S::Label || kind.shape == S::Seconds) continue;
        for (int field = 0; field < kind.fieldCount; ++field) {
            std::vector<std::string> fields{"first", "second"};
            fields[static_cast<std::size_t>(field)] = GetParam().name;
            const auto lines = editor::SubmitActivity(static_cast<int>(k), fields);
            ASSERT_EQ(lines.size(), 2u) << kind.entry;
            const auto [first, second] = Arguments(lines[1]);
            EXPECT_EQ(field == 0 ? first : second, GetParam().Expected()) << kind.entry << ": " << lines[1];
        }
    }
}

TEST_P(ScriptQuoting, EveryWizardSetting) {
    const std::string& name = GetParam().name;
    editor::WizardPages pages;
    pages.dialup = {false, name, name, name};
    pages.host = {name, name, name, name, "60", true, name, name};
    std::vector<std::string> lines = editor::GenerateScript(pages);
    // Saved and loaded as the runner loads it: password values scrambled and restored.
    runner::ScrambleScriptLines(lines);
    runner::UnscrambleScriptLines(lines, 0);
    int settings = 0;
    for (const auto& line : lines) {
        if (line.empty() || line[0] == ';' || line.find('=') == std::string::npos || line.starts_with("Timeout=")) continue;
        reading.ExpectSetting(line, GetParam().Expected());
        ++settings;
    }
    EXPECT_EQ(settings, 9);
}

TEST_P(ScriptQuoting, SendToTemplateFolder) {
    const std::string& name = GetParam().name;
    const auto lines = editor::SendToTemplateLines(name, "ftp.example.org");
    EXPECT_EQ(Arguments(lines[24]).first, GetParam().Expected()) << lines[24];
    // The message puts the folder between single quotes of its own: a folder that ends in a
    // single quote or begins with a double quote would run into them and read otherwise.
    if (GetParam().readBack.empty() && !name.ends_with('\'') && !name.starts_with('"')) {
        EXPECT_EQ(Arguments(lines[33]).first,
                  "Unable to send to directory '" + name + "' on host 'ftp.example.org' !")
            << lines[33];
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptQuoting, ::testing::ValuesIn(kNames));

TEST(ScriptQuotingServerTypes, MenuLineReadsBackEveryName) {
    RunnerReading reading;
    const auto names = editor::ServerTypeNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string line = editor::ServerTypeLine("ServerType=", static_cast<int>(i));
        EXPECT_EQ(reading.Arguments(line).first, names[i]) << line;
    }
}

struct ProgramRow {
    std::string rule;
    std::string field;
    std::vector<std::string> commandLine;  // program and arguments as the runner starts them
};

// "LOCAL-EXEC " splits its argument as a command line: a chosen file stays one program.
TEST(ScriptQuotingPrograms, LocalExecStartsTheChosenFile) {
    const std::vector<ProgramRow> rows{
        {"a chosen path with blanks is one program", "\"/opt/my tools/run it.sh\"", {"/opt/my tools/run it.sh"}},
        {"a chosen path with quotes and blanks", "\"/opt/it's \\x/run 'a'.sh\"", {"/opt/it's \\x/run 'a'.sh"}},
        {"a path without blanks as typed", "/bin/true", {"/bin/true"}},
        {"a typed command line keeps its arguments", "/usr/bin/backup --full", {"/usr/bin/backup", "--full"}},
    };
    RunnerReading reading;
    const auto kinds = editor::ActivityKinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k].shape != editor::LineShape::Program) continue;
        for (const auto& row : rows) {
            const auto lines = editor::SubmitActivity(static_cast<int>(k), std::vector<std::string>{row.field});
            ASSERT_EQ(lines.size(), 2u) << row.rule;
            EXPECT_EQ(platform::SplitCommandLine(reading.Arguments(lines[1]).first), row.commandLine)
                << row.rule << ": " << lines[1];
        }
    }
}

}  // namespace
