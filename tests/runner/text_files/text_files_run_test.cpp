// Whole runs of "SAVETOFILE " and "ADDTOFILE " whose texts hold carriage returns (which a log
// file cannot show line for line): the exact bytes each leaves in the file.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct WholeTextCase {
    std::string rule;
    std::string script;
    std::string content;
};

TEST(TextFilesRun, WholeTextsLeaveExactlyTheirPieces) {
    const std::vector<WholeTextCase> cases{
        {"PiecesBetweenCarriageReturnsBecomeLines", "SAVETOFILE t.txt \"one%%NewLine%%two\"\r\n", "one\r\ntwo"},
        {"TrailingCarriageReturnsMakeNoEmptyPieces", "SAVETOFILE t.txt \"one%%NewLine%%%%NewLine%%\"\r\n", "one"},
        {"EachPieceIsTrimmed", "SAVETOFILE t.txt \" a %%NewLine%%  b \"\r\n", "a\r\nb"},
        {"SaveReplacesAndAddContinuesTheLastLine",
         "SAVETOFILE t.txt old\r\nSAVETOFILE t.txt new\r\nADDTOFILE t.txt \"er%%NewLine%%line\"\r\n", "newer\r\nline"},
        {"AnEmptyTextEmptiesTheFile", "SAVETOFILE t.txt full\r\nSAVETOFILE t.txt\r\n", ""},
        {"OutputWriteWritesALineEnd", "OUTPUTOPEN 1 t.txt\r\nOUTPUTWRITE 1 \"a b\"\r\nOUTPUTCLOSE 1\r\n", "a b\r\n"},
        {"AFileLeftOpenIsCompleteAfterTheRun", "OUTPUTOPEN 19 t.txt\r\nOUTPUTWRITE 19 x\r\nOUTPUTWRITE 19 y\r\n", "x\r\ny\r\n"},
    };
    // Every case is a whole run of its own, each in its own folder; they run side by side.
    std::vector<std::unique_ptr<fixtures::TempFolder>> folders;
    std::vector<std::future<fixtures::HalcrestResult>> runs;
    for (const WholeTextCase& c : cases) {
        auto& work = *folders.emplace_back(std::make_unique<fixtures::TempFolder>("textexec-whole"));
        work.write("s.ftp", c.script);
        runs.push_back(std::async(std::launch::async, [&work] {
            return fixtures::RunHalcrest({"s.ftp", "/hide"}, work.path(), work.path() / "s.History.txt");
        }));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const WholeTextCase& c = cases[i];
        const fixtures::TempFolder& work = *folders[i];
        const auto result = runs[i].get();
        ASSERT_TRUE(result.logExists) << c.rule << result.standardError;
        ASSERT_TRUE(fs::exists(work.path() / "t.txt")) << c.rule;
        EXPECT_EQ(work.read("t.txt"), c.content) << c.rule;
    }
}

}  // namespace
