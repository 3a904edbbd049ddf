// The file copy component: its refusals and questions, the progress messages posted to the
// event pump, and that a failed copy never leaves a partial file under the target's name.
#include "editor/core/file_copy.h"
#include "fixtures/file_size_limit.h"
#include "fixtures/temp_folder.h"
#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Progress = std::pair<int, int>;

struct Recorder {
    std::vector<std::string> messages;  // Execute's boxes
    std::vector<std::string> errors;    // DoCopy's boxes
    std::vector<std::string> questions;
    bool answer = true;

    editor::FileCopyPrompts prompts() {
        return {[this](const std::string& t) { messages.push_back(t); },
                [this](const std::string& t) { errors.push_back(t); },
                [this](const std::string& t) {
                    questions.push_back(t);
                    return answer;
                }};
    }
};

std::vector<std::string> Leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileCopyTest, ExecuteRefusalsAndFailures) {
    struct Row {
        std::string rule;
        std::string source;  // relative to the folder; "" for empty
        std::string target;
        bool targetExists;
        bool answer;
        std::vector<std::string> errors;
        std::vector<std::string> messages;
    };
    const std::vector<Row> rows = {
        {"an empty source name is refused", "", "b", false, true, {}, {"I can't copy\rSource File name missing"}},
        {"an empty target name is refused", "a", "", false, true, {}, {"I can't copy\rTarget File name missing"}},
        {"a copy onto itself is refused", "a", "a", false, true, {"Error !!!\rCan't copy the file on itself"},
         {"Execution failed"}},
        {"a missing source is reported", "none", "b", false, true, {"@none missing or damaged"}, {"Execution failed"}},
        {"No to the overwrite question fails", "a", "b", true, false, {}, {"Execution failed"}},
        {"the same file under another name is not replaced", "a", "./a", true, true, {"Error on creating @./a"},
         {"Execution failed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("copy");
        folder.write("a", "source bytes");
        if (row.targetExists && row.target == "b") folder.write("b", "old target");
        auto path = [&](const std::string& name) { return name.empty() ? "" : (folder.path() / name).string(); };
        auto expand = [&](std::vector<std::string> texts) {
            for (auto& t : texts)
                if (auto at = t.find('@'); at != std::string::npos) t.replace(at, 1, (folder.path() / "").string());
            return texts;
        };
        Recorder recorder;
        recorder.answer = row.answer;
        editor::TFileCopy copy(recorder.prompts());
        copy.SetSourceFile(path(row.source));
        copy.SetTargetFile(row.target == "./a" ? (folder.path() / "." / "a").string() : path(row.target));
        EXPECT_FALSE(copy.Execute());
        EXPECT_EQ(recorder.errors, expand(row.errors));
        EXPECT_EQ(recorder.messages, row.messages);
        EXPECT_EQ(folder.read("a"), "source bytes");
        if (row.targetExists && row.target == "b") {
            EXPECT_EQ(folder.read("b"), "old target");
        }
        EXPECT_EQ(Leftovers(folder.path()).size(), row.targetExists && row.target == "b" ? 2u : 1u);
    }
}

TEST(FileCopyTest, OverwriteQuestionIsAskedEvenWithShowOverwriteOff) {
    fixtures::TempFolder folder("copy");
    folder.write("a", "new");
    folder.write("b", "old");
    Recorder recorder;
    editor::TFileCopy copy(recorder.prompts());
    copy.SetShowOverwrite(false);
    EXPECT_TRUE(copy.DoCopy(folder.file("a").string(), folder.file("b").string()));
    EXPECT_EQ(recorder.questions,
              std::vector<std::string>{"The file " + folder.file("b").string() + "\r already exists. Overwrite ?"});
    EXPECT_EQ(folder.read("b"), "new");
}

std::vector<Progress> CopyWithProgress(const std::string& bytes, std::string& copied) {
    fixtures::TempFolder folder("copy");
    folder.write("a", bytes);
    std::vector<Progress> progress;
    Recorder recorder;
    editor::TFileCopy copy(recorder.prompts());
    copy.SetOnProgress([&](int read, int write) { progress.emplace_back(read, write); });
    EXPECT_TRUE(copy.DoCopy(folder.file("a").string(), folder.file("b").string()));
    EXPECT_TRUE(progress.empty());  // posted, not sent
    platform::EventPump::instance().processPass();
    copied = folder.read("b");
    return progress;
}

TEST(FileCopyTest, ProgressMessagesOfOneFullBlock) {
    std::string copied;
    const std::string bytes(16384, 'x');
    EXPECT_EQ(CopyWithProgress(bytes, copied),
              (std::vector<Progress>{{100, 0}, {100, 100}, {200, 100}, {200, 200}, {100, 100}}));
    EXPECT_EQ(copied, bytes);
}

TEST(FileCopyTest, LargeFileIsCopiedExactlyWithRisingProgress) {
    std::string bytes(5 * 1024 * 1024 + 123, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    std::string copied;
    std::vector<Progress> progress = CopyWithProgress(bytes, copied);
    EXPECT_EQ(copied, bytes);
    ASSERT_EQ(progress.size(), 2 * (bytes.size() / 16384 + 2) + 1);
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back(), Progress(100, 100));
}

TEST(FileCopyTest, EmptySourceGivesAnEmptyTarget) {
    std::string copied = "x";
    EXPECT_FALSE(CopyWithProgress("", copied).empty());
    EXPECT_EQ(copied, "");
}

TEST(FileCopyTest, ProgressForAComponentThatIsGoneIsDropped) {
    fixtures::TempFolder folder("copy");
    folder.write("a", "abc");
    int calls = 0;
    {
        Recorder recorder;
        editor::TFileCopy copy(recorder.prompts());
        copy.SetOnProgress([&](int, int) { ++calls; });
        EXPECT_TRUE(copy.DoCopy(folder.file("a").string(), folder.file("b").string()));
    }
    platform::EventPump::instance().processPass();
    EXPECT_EQ(calls, 0);
}

// A write that the file-size limit stops half way: the old target stays whole and no part of
// the new copy is left in the folder.
TEST(FileCopyTest, InterruptedCopyLeavesNoPartialTarget) {
    fixtures::TempFolder folder("copy");
    folder.write("a", std::string(4 * 1024 * 1024, 'n'));
    folder.write("b", "old target");
    Recorder recorder;
    {
        fixtures::FileSizeLimit limit(1024 * 1024);
        editor::TFileCopy copy(recorder.prompts());
        copy.SetSourceFile(folder.file("a").string());
        copy.SetTargetFile(folder.file("b").string());
        EXPECT_FALSE(copy.Execute());
    }

    EXPECT_EQ(recorder.errors,
              std::vector<std::string>{"Error writing \r" + folder.file("b").string() + "\rCopy failed."});
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Execution failed"});
    EXPECT_EQ(folder.read("b"), "old target");
    EXPECT_EQ(Leftovers(folder.path()), (std::vector<std::string>{"a", "b"}));
}

// A target whose name is at the limit of 255 bytes: the copy goes through a temporary name that
// still fits beside it.
TEST(FileCopyTest, ATargetNamedUpToTheLimitIsCopied) {
    fixtures::TempFolder folder("copy");
    folder.write("a", "new");
    const std::string name = std::string(247, 'b') + ".desktop";
    folder.write(name, "old");
    Recorder recorder;
    editor::TFileCopy copy(recorder.prompts());
    copy.SetSourceFile(folder.file("a").string());
    copy.SetTargetFile(folder.file(name).string());
    EXPECT_TRUE(copy.Execute()) << (recorder.errors.empty() ? "" : recorder.errors.front());
    EXPECT_EQ(folder.read(name), "new");
    EXPECT_EQ(Leftovers(folder.path()), (std::vector<std::string>{"a", name}));
}

}  // namespace
