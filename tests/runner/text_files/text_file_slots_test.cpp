// The text files of the slot commands: line ends read as CR LF, LF or CR (also across the read
// buffer), lines written with CR LF, and the slot rules that only a failed command shows.
#include "fixtures/temp_folder.h"
#include "runner/local/text_file_slots.h"

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

namespace {

using Lines = std::vector<std::string>;

struct ReadCase {
    std::string rule;
    std::string content;
    Lines lines;
};

TEST(TextFileReader, ReadsEveryKindOfLineEnd) {
    const std::string longLine(65535, 'x');
    const std::vector<ReadCase> cases{
        {"CrLfEndsALine", "a\r\nb\r\n", {"a", "b"}},
        {"LfEndsALine", "a\nb", {"a", "b"}},
        {"CrEndsALine", "a\rb\r", {"a", "b"}},
        {"EmptyLinesStay", "a\r\n\r\n\nb", {"a", "", "", "b"}},
        {"AnEmptyFileHasNoLine", "", {}},
        {"CrLfAcrossTheReadBuffer", longLine + "\r\ny", {longLine, "y"}},
    };
    for (const ReadCase& c : cases) {
        fixtures::TempFolder folder("textexec-read");
        folder.write("t.txt", c.content);
        runner::TextFileSlots slots;
        slots.OpenInput(0, folder.file("t.txt").string());
        Lines lines;
        for (std::string line; slots.ReadLine(0, line);) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.rule;
    }
}

struct SlotCase {
    std::string rule;
    std::function<void(runner::TextFileSlots&, const std::string& path)> step;
};

TEST(TextFileSlots, RefusesWhatNoOpenSlotAllows) {
    const std::vector<SlotCase> cases{
        {"ClosingANeverOpenedSlotFails", [](auto& s, auto&) { s.CloseOutput(3); }},
        {"WritingToAClosedSlotFails", [](auto& s, auto&) { s.Write(0, "x"); }},
        {"AnInputSlotIsNoOutputSlot", [](auto& s, auto& p) { s.OpenInput(2, p); s.Write(2, "x"); }},
        {"ThereIsNoSlotTwenty", [](auto& s, auto& p) { s.OpenOutput(20, p, false); }},
        {"ThereIsNoNegativeSlot", [](auto& s, auto& p) { s.OpenInput(-1, p); }},
        {"AFolderIsNoTextFile", [](auto& s, auto& p) { s.OpenInput(1, p.substr(0, p.rfind('/'))); }},
        {"AClosedInputSlotReadsNothing", [](auto& s, auto& p) { s.OpenInput(1, p); s.CloseInput(1); std::string l; (void)s.ReadLine(1, l); }},
    };
    for (const SlotCase& c : cases) {
        fixtures::TempFolder folder("textexec-slots");
        folder.write("t.txt", "line\r\n");
        runner::TextFileSlots slots;
        EXPECT_THROW(c.step(slots, folder.file("t.txt").string()), std::system_error) << c.rule;
    }
}

TEST(TextFileSlots, ReopeningAnOpenSlotKeepsWhatItsFileGot) {
    fixtures::TempFolder folder("textexec-reopen");
    runner::TextFileSlots slots;
    slots.OpenOutput(5, folder.file("a.txt").string(), false);
    slots.Write(5, "kept");
    slots.OpenOutput(5, folder.file("b.txt").string(), false);
    slots.Write(5, "b");
    slots.CloseOutput(5);
    EXPECT_EQ(folder.read("a.txt"), "kept\r\n");
    EXPECT_EQ(folder.read("b.txt"), "b\r\n");
}

TEST(TextFileSlots, OutputAndInputSlotsOfOneNumberAreIndependent) {
    fixtures::TempFolder folder("textexec-independent");
    folder.write("in.txt", "from input\n");
    runner::TextFileSlots slots;
    slots.OpenInput(7, folder.file("in.txt").string());
    slots.OpenOutput(7, folder.file("out.txt").string(), false);
    std::string line;
    ASSERT_TRUE(slots.ReadLine(7, line));
    slots.Write(7, line);
    slots.CloseOutput(7);
    EXPECT_FALSE(slots.ReadLine(7, line));
    EXPECT_EQ(folder.read("out.txt"), "from input\r\n");
}

TEST(TextFileSlots, AFileLeftOpenHasAllItsLinesWhenTheSlotsEnd) {
    fixtures::TempFolder folder("textexec-left-open");
    {
        runner::TextFileSlots slots;
        slots.OpenOutput(0, folder.file("a.txt").string(), false);
        slots.Write(0, "one");
        slots.Write(0, "two");
    }
    EXPECT_EQ(folder.read("a.txt"), "one\r\ntwo\r\n");
}

}  // namespace
