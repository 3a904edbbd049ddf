// Where the EXE builder may write: never over an engine stub, whatever the spelling of its path,
// and never into a target whose copy did not happen.
#include "editor/core/exe_builder.h"
#include "fixtures/temp_folder.h"
#include "stub_program_run.h"
#include "stub_targets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using editortest::kProgramFolder;

struct BuildFolder {
    fixtures::TempFolder program{"exe-build"};
    std::vector<std::string> said;
    bool answer = true;
    editor::TFileCopy copy{{[this](const std::string& t) { said.push_back(t); },
                            [this](const std::string& t) { said.push_back(t); },
                            [this](const std::string& t) {
                                said.push_back(t);
                                return answer;
                            }}};

    BuildFolder() {
        for (const char* stub : {"Quabril.bin", "Quabrilex.bin"})
            std::filesystem::copy_file(kProgramFolder + "/" + stub, program.path() / stub);
    }
    std::string folder() const { return program.path().string(); }
    std::string path(const std::string& name) const { return (program.path() / name).string(); }
};

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(ExeBuildTargets, EngineStubsAreRefusedWhateverTheSpelling) {
    for (const auto& row : editortest::kStubTargets) {
        SCOPED_TRACE(row.rule);
        BuildFolder f;
        editortest::PlantStubSpellings(f.program.path());
        if (row.redistributableStubMissing) std::filesystem::remove(f.path("Quabrilex.bin"));
        const std::string launcherBytes = f.program.read("Quabril.bin");
        const std::string redistBytes = row.redistributableStubMissing ? "" : f.program.read("Quabrilex.bin");
        const std::string target = f.folder() + "/" + row.target;
        try {
            if (row.redistributable)
                (void)editor::BuildRedistributable(f.copy, f.folder(), "/s/job.ftp", {"HOST=x"}, target);
            else
                (void)editor::BuildLauncher(f.copy, f.folder(), "/s/job.ftp", target);
            ADD_FAILURE() << "built over a stub";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot build the executable over the engine stub " + target + ": please choose another name.");
        }
        EXPECT_TRUE(f.said.empty());
        EXPECT_TRUE(f.program.read("Quabril.bin") == launcherBytes) << "the launcher stub changed";
        if (row.redistributableStubMissing)
            EXPECT_FALSE(std::filesystem::exists(f.path("Quabrilex.bin"))) << "built in the missing stub's place";
        else
            EXPECT_TRUE(f.program.read("Quabrilex.bin") == redistBytes) << "the redistributable stub changed";
        EXPECT_EQ(ModeOf(f.path("Quabril.bin")), ModeOf(kProgramFolder + "/Quabril.bin"));
    }
}

// A launcher over the runner would run itself for ever; over the editor or the encryption tool it
// would break them. Their place is refused whether the program is there or not.
TEST(ExeBuildTargets, TheSuitesProgramsAreRefused) {
    for (const char* program : {"halcrest", "vorlane", "numbrel32"}) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(program) + (there ? " there" : " missing"));
            BuildFolder f;
            if (there) f.program.write(program, "the program");
            const std::string target = f.folder() + "/./" + program;
            try {
                (void)editor::BuildLauncher(f.copy, f.folder(), "/s/job.ftp", target);
                ADD_FAILURE() << "built over a program";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Cannot build the executable over the program " + target + ": please choose another name.");
            }
            EXPECT_TRUE(f.said.empty());
            if (there)
                EXPECT_EQ(f.program.read(program), "the program");
            else
                EXPECT_FALSE(std::filesystem::exists(f.path(program)));
        }
    }
}

TEST(ExeBuildTargets, ACopyThatDidNotHappenLeavesTheTargetAsItWas) {
    struct Row {
        const char* rule;
        bool stubThere;
        bool targetThere;
        bool answer;
        std::vector<std::string> said;  // '@' stands for the program folder
    };
    const std::vector<Row> rows = {
        {"no to the overwrite question", true, true, false,
         {"The file @/notes.txt\r already exists. Overwrite ?", "Execution failed"}},
        {"a missing stub with an old target", false, true, true,
         {"@/Quabril.bin missing or damaged", "Execution failed"}},
        {"a missing stub and no target", false, false, true, {"@/Quabril.bin missing or damaged", "Execution failed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        BuildFolder f;
        f.answer = row.answer;
        if (!row.stubThere) std::filesystem::remove(f.path("Quabril.bin"));
        const std::string target = f.path("notes.txt");
        if (row.targetThere) {
            f.program.write("notes.txt", "my notes\n");
            ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        }
        EXPECT_FALSE(editor::BuildLauncher(f.copy, f.folder(), "/s/job.ftp", target));
        std::vector<std::string> said = row.said;
        for (auto& text : said)
            if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, f.folder());
        EXPECT_EQ(f.said, said);
        if (row.targetThere) {
            EXPECT_EQ(f.program.read("notes.txt"), "my notes\n");
            EXPECT_EQ(ModeOf(target), 0644u);
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

TEST(ExeBuildTargets, RedistributableWithoutItsStubWritesNothingAndSetsNoFlag) {
    BuildFolder f;
    std::filesystem::remove(f.path("Quabrilex.bin"));
    const std::string target = f.path("zipper.exe");
    auto flags = editor::BuildRedistributable(f.copy, f.folder(), "/s/zipper.ftp", {"ZIP \"a.zip\" \"*\""}, target);
    EXPECT_FALSE(flags.any());
    EXPECT_EQ(f.said, (std::vector<std::string>{f.path("Quabrilex.bin") + " missing or damaged", "Execution failed"}));
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
