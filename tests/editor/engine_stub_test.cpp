// Patching engine stubs: markers found after their offsets, values written in place, lines into
// slots, and values that would not fit refused.
#include "editor/core/engine_stub.h"
#include "fixtures/temp_folder.h"
#include "runner/script/scramble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using editor::TEngineStub;

std::string Room(std::size_t bytes) { return std::string(bytes, '\0') + '\x7F'; }

std::string Filler(std::size_t bytes) { return std::string(bytes, '.'); }

struct MarkerRow {
    std::string rule;
    std::string stub;          // file contents
    std::size_t start;         // search offset
    std::string text;          // value to write
    bool found;
    std::string expected;      // file contents afterwards
};

TEST(EngineStubTest, MarkerPatchRules) {
    const std::string value = "\"/s/a b.ftp\"";
    const std::vector<MarkerRow> rows = {
        {"first marker after the offset is replaced", Filler(100010) + "ZXPath" + Room(40), 100000, value, true,
         Filler(100010) + value + std::string(46 - value.size(), '\0') + '\x7F'},
        {"only the first of two markers is replaced",
         Filler(100010) + "ZXPath" + Room(20) + "ZXPath" + Room(20), 100000, value, true,
         Filler(100010) + value + std::string(26 - value.size(), '\0') + '\x7F' + "ZXPath" + Room(20)},
        {"a marker at the offset itself is never examined", Filler(100000) + "ZXPath" + Room(40), 100000, value, false,
         Filler(100000) + "ZXPath" + Room(40)},
        {"a marker before the offset is never examined", Filler(10) + "ZXPath" + Room(40) + Filler(100000), 100000,
         value, false, Filler(10) + "ZXPath" + Room(40) + Filler(100000)},
        {"ZZXPath is found at the second Z", Filler(100010) + "ZZXPath" + Room(40), 100000, value, true,
         Filler(100010) + "Z" + value + std::string(46 - value.size(), '\0') + '\x7F'},
        {"a file without the marker stays unchanged", Filler(200000), 100000, value, false, Filler(200000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("stub");
        folder.write("copy.exe", row.stub);
        TEngineStub stub(folder.file("copy.exe").string());
        EXPECT_EQ(stub.PatchMarker(editor::ScriptPathMarker, row.start, row.text), row.found);
        EXPECT_EQ(folder.read("copy.exe"), row.expected);
    }
}

TEST(EngineStubTest, ValueLongerThanTheRoomIsRefusedAndNothingWritten) {
    fixtures::TempFolder folder("stub");
    const std::string original = Filler(100010) + "ZRPath" + Room(4) + "ZST" + Room(10);
    folder.write("copy.exe", original);
    TEngineStub stub(folder.file("copy.exe").string());
    EXPECT_THROW(stub.PatchLauncherRunnerPath("\"/a/much/longer/path\""), std::runtime_error);
    EXPECT_EQ(folder.read("copy.exe"), original);
}

TEST(EngineStubTest, WaitWindowStepsEveryThousandBytesExamined) {
    fixtures::TempFolder folder("stub");
    folder.write("copy.exe", Filler(105000) + "ZXPath" + Room(20));
    int steps = 0;
    TEngineStub stub(folder.file("copy.exe").string(), [&] { ++steps; });
    stub.PatchLauncherScriptPath("\"x\"");
    EXPECT_EQ(steps, 5);  // 5005 bytes examined, the marker's included
}

TEST(EngineStubTest, MissingFileRaises) {
    fixtures::TempFolder folder("stub");
    TEngineStub stub(folder.file("none.exe").string());
    EXPECT_THROW(stub.PatchLauncherScriptPath("\"x\""), std::runtime_error);
}

std::string Slots(int count, std::size_t room) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "ZST" + Room(room - 3);
    return bytes;
}

// The slot texts as the runner stub reads them: up to the first NUL of each slot.
std::vector<std::string> SlotTexts(const std::string& bytes, std::size_t offset, int count, std::size_t slotSize) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string slot = bytes.substr(offset + i * slotSize, slotSize - 1);
        texts.push_back(slot.substr(0, slot.find('\0')));
    }
    return texts;
}

TEST(EngineStubTest, PrepareScriptWritesTopSlotThenEveryLinePadded) {
    fixtures::TempFolder folder("stub");
    folder.write("copy.exe", Filler(700001) + Slots(5, 40));
    TEngineStub stub(folder.file("copy.exe").string());
    auto flags = stub.PrepareScript({"DIAL", "  connect to somewhere  ", "ZSTuff"});
    EXPECT_TRUE(flags.Dial);
    EXPECT_EQ(SlotTexts(folder.read("copy.exe"), 700001, 5, 41),
              (std::vector<std::string>{"; Top  ", "DIAL   ", "  connect to somewhere  ", "ZSTuff ", "ZST"}));
}

TEST(EngineStubTest, PasswordValuesAreStoredScrambled) {
    fixtures::TempFolder folder("stub");
    folder.write("copy.exe", Filler(700001) + Slots(3, 60));
    TEngineStub stub(folder.file("copy.exe").string());
    (void)stub.PrepareScript({"Password=\"Secret99\""});
    const std::string bytes = folder.read("copy.exe");
    EXPECT_EQ(bytes.find("Secret99"), std::string::npos);
    std::vector<std::string> lines = SlotTexts(bytes, 700001, 2, 61);
    runner::UnscrambleScriptLines(lines, 0);
    EXPECT_EQ(lines[1], "Password=\"Secret99\"");
}

TEST(EngineStubTest, ScriptLongerThanTheSlotsOrALineLongerThanASlotIsRefused) {
    struct Row {
        std::string rule;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        {"more lines than slots", {"a line", "b line", "c line"}},
        {"a line longer than its slot", {std::string(41, 'x')}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("stub");
        folder.write("copy.exe", Filler(700001) + Slots(3, 40));
        TEngineStub stub(folder.file("copy.exe").string());
        EXPECT_THROW((void)stub.PrepareScript(row.lines), std::runtime_error);
    }
}

TEST(EngineStubTest, DistributionFlagsFollowTheLines) {
    struct Row {
        std::string rule;
        std::string line;
        editor::DistributionFlags expected;
    };
    const std::vector<Row> rows = {
        {"DIAL alone sets the dial flag", " dial ", {true, false, false, false}},
        {"DIAL with an argument does not", "DIAL silent", {}},
        {"#INCLUDE sets the include flag", "#include \"x.ftp\"", {false, true, false, false}},
        {"ENCRYPTFILE sets the encryption flag", "EncryptFile a b", {false, false, true, false}},
        {"DECRYPTFILE sets the encryption flag", "DECRYPTFILE a b", {false, false, true, false}},
        {"UNZIP with arguments sets the zip flag", "UNZIP a.zip b", {false, false, false, true}},
        {"ZIP sets the zip flag", "zip-add x", {false, false, false, true}},
        {"a comment sets nothing", "; DIAL", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        editor::DistributionFlags flags;
        editor::NoteDistributionNeeds(row.line, flags);
        EXPECT_EQ(flags.Dial, row.expected.Dial);
        EXPECT_EQ(flags.HasInclude, row.expected.HasInclude);
        EXPECT_EQ(flags.HasEncryption, row.expected.HasEncryption);
        EXPECT_EQ(flags.HasZip, row.expected.HasZip);
    }
}

}  // namespace
