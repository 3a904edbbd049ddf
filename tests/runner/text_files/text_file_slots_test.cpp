// The text files of the slot commands: line ends read as CR LF, LF or CR (also across the read
// buffer), lines written with CR LF, and the slot rules that only a failed command shows. Named
// pipes keep those rules, are waited for through the slots' wait, and fail when it gives up.
#include "fixtures/temp_folder.h"
#include "runner/local/text_file_slots.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// A plain file never waits.
runner::ReadyWait NoWait() {
    return [](int, short) {
        // ADD_FAILURE only records the failure and goes on, so the function still has to answer;
        // false is the answer that GivingUp gives as well.
        ADD_FAILURE() << "a plain file waited";
        return false;
    };
}

struct ReadCase {
    // Printed with a failure, since all cases share one test.
    std::string rule;
    std::string content;
    Lines lines;
};

TEST(TextFileReader, ReadsEveryKindOfLineEnd) {
    // The CR is then byte 65536 and the LF byte 65537, so a read of 64 KiB ends between the two. A
    // reader that forgot the CR by then would give an extra empty line before "y".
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
        runner::TextFileSlots slots(NoWait());
        slots.OpenInput(0, folder.file("t.txt").string());
        Lines lines;
        // The loop ends at the first false. A last line without a line end, such as the "b" of
        // "a\nb", must therefore still come with true.
        for (std::string line; slots.ReadLine(0, line);) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.rule;
    }
}

struct SlotCase {
    std::string rule;
    // The step gets new slots and the path of the one file or pipe in the case's folder. The test
    // sees only that some call in the step throws, so the calls that prepare the refused one must
    // succeed.
    std::function<void(runner::TextFileSlots&, const std::string& path)> step;
};

TEST(TextFileSlots, RefusesWhatNoOpenSlotAllows) {
    // The numbers 20 and -1 lie just outside the slot range. The folder case cuts the path at its
    // last slash, which leaves the folder itself. The result of ReadLine is dropped because a
    // closed slot must throw, not merely return false as it does at the end of a file.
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
        runner::TextFileSlots slots(NoWait());
        EXPECT_THROW(c.step(slots, folder.file("t.txt").string()), std::system_error) << c.rule;
    }
}

// Slot 5 moves from a.txt to b.txt without a CloseOutput between. Both files are read while the
// slots still exist, so the second open itself must have completed a.txt; the destructor cannot
// have done it.
TEST(TextFileSlots, ReopeningAnOpenSlotKeepsWhatItsFileGot) {
    fixtures::TempFolder folder("textexec-reopen");
    runner::TextFileSlots slots(NoWait());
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
    runner::TextFileSlots slots(NoWait());
    slots.OpenInput(7, folder.file("in.txt").string());
    slots.OpenOutput(7, folder.file("out.txt").string(), false);
    std::string line;
    // An ASSERT, because the line read here is what the next step writes.
    ASSERT_TRUE(slots.ReadLine(7, line));
    slots.Write(7, line);
    slots.CloseOutput(7);
    // False, not an exception: a closed input slot throws on reading, so this shows that
    // CloseOutput(7) left input slot 7 open, at the end of its one line.
    EXPECT_FALSE(slots.ReadLine(7, line));
    EXPECT_EQ(folder.read("out.txt"), "from input\r\n");
}

TEST(TextFileSlots, AFileLeftOpenHasAllItsLinesWhenTheSlotsEnd) {
    fixtures::TempFolder folder("textexec-left-open");
    {
        // The inner block ends the slots before the file is read. With no CloseOutput, their
        // destructor is the last chance to write what is still held.
        runner::TextFileSlots slots(NoWait());
        slots.OpenOutput(0, folder.file("a.txt").string(), false);
        slots.Write(0, "one");
        slots.Write(0, "two");
    }
    EXPECT_EQ(folder.read("a.txt"), "one\r\ntwo\r\n");
}

// Waits as the runner does, without its event pump.
runner::ReadyWait PollWait(std::atomic<int>* waits = nullptr) {
    return [waits](int fd, short events) {
        // Counted before the poll, so another thread can see that a wait has begun while it still
        // lasts.
        if (waits) ++*waits;
        pollfd watch{fd, events, 0};
        // poll ignores a negative descriptor, so with nothing to watch this is a plain 20 ms
        // sleep; a real one is watched for up to 5 seconds. The answer is true even after a
        // timeout, so it means "try again", not "ready".
        poll(&watch, 1, fd < 0 ? 20 : 5000);
        return true;
    };
}

// Refuses at once, so the first wait of an operation is also its last and no test here hangs.
runner::ReadyWait GivingUp() {
    return [](int, short) { return false; };
}

struct PipeReadCase {
    std::string rule;
    // Pieces and lines need not match one to one: "ab" and "c\n" are two writes but one line,
    // "abc".
    Lines pieces;  // written one by one, with a pause between them
    Lines lines;
};

TEST(TextFileReader, ReadsAPipeAsItsWriterSendsIt) {
    // The last case also cuts a letter in two: C5 ends the first write and 82 begins the second,
    // and the line must hold both bytes side by side.
    const std::vector<PipeReadCase> cases{
        {"LinesComeAsTheWriterSendsThem", {"one\r\n", "two\r\n"}, {"one", "two"}},
        {"ACrLfSplitBetweenWritesIsOneLineEnd", {"a\r", "\nb\r\n"}, {"a", "b"}},
        {"ALineSplitBetweenWritesIsOneLine", {"ab", "c\n"}, {"abc"}},
        {"CrAndLfEndLinesToo", {"a\rb\nc"}, {"a", "b", "c"}},
        {"Utf8BytesStayAsTheyAre", {"za\xC5\xBC\xC3\xB3\xC5", "\x82\r\n\xD0\xB7\n"}, {"za\xC5\xBC\xC3\xB3\xC5\x82", "\xD0\xB7"}},
    };
    for (const PipeReadCase& c : cases) {
        fixtures::TempFolder folder("textexec-pipe-read");
        const std::string path = folder.file("p.pipe").string();
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Opening a pipe for writing blocks until somebody opens it for reading, so the writer
        // needs a thread of its own beside the OpenInput below.
        std::thread writer([&] {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            for (const std::string& piece : c.pieces) {
                // The pause lets the reader take one piece before the next is sent. After "a\r" it
                // has a CR and cannot know yet whether an LF follows.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                EXPECT_EQ(write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size())) << c.rule;
            }
            // Closing the only writing end is what gives the reader its end of file; without it
            // the ReadLine loop would not finish.
            close(fd);
        });
        runner::TextFileSlots slots(PollWait());
        slots.OpenInput(0, path);
        Lines lines;
        for (std::string line; slots.ReadLine(0, line);) lines.push_back(line);
        // Joined before the case ends, because the thread uses locals of this loop by reference
        // and destroying a joinable std::thread ends the program.
        writer.join();
        EXPECT_EQ(lines, c.lines) << c.rule;
    }
}

TEST(TextFileWriter, WaitsForAPipesReaderAndSendsItTheLines) {
    fixtures::TempFolder folder("textexec-pipe-write");
    const std::string path = folder.file("p.pipe").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string received;
    // Atomic because the slots' wait counts in the test's thread while the reader's thread looks
    // at it.
    std::atomic<int> waits{0};
    // The reader comes only once the open waits for it (or has given up on that).
    std::thread reader([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waits == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[256];
        // read returns 0 once the writing end is closed, so this loop lasts until CloseOutput.
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
        close(fd);
    });
    runner::TextFileSlots slots(PollWait(&waits));
    slots.OpenOutput(0, path, false);
    slots.Write(0, "caf\xC3\xA9");
    // Must come before the join: the reader ends only when the pipe is closed, so joining first
    // would block both sides.
    slots.CloseOutput(0);
    reader.join();
    EXPECT_EQ(received, "caf\xC3\xA9\r\n");
    EXPECT_GT(waits, 0) << "the open waited for the reader";
}

TEST(TextFileSlots, APipeWaitThatGivesUpFailsTheCommand) {
    const std::vector<SlotCase> cases{
        {"OpeningAPipeWithoutAReader", [](auto& s, auto& p) { s.OpenOutput(0, p, false); }},
        {"ReadingAPipeWithoutAWriter", [](auto& s, auto& p) { s.OpenInput(0, p); std::string l; (void)s.ReadLine(0, l); }},
        {"WritingToAFullPipe",
         [](auto& s, auto& p) {
             // A nonblocking open for reading succeeds without a writer, so OpenOutput finds a
             // reader and need not wait. Nothing is ever read, so the pipe fills up. The
             // destructor closes the descriptor although Write leaves by an exception.
             struct Reader {
                 int fd;
                 ~Reader() { close(fd); }
             } reader{open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
             s.OpenOutput(0, p, false);
             // 1 << 20 is 1048576 bytes, far more than the 65536 a Linux pipe holds by default, so
             // the write has to wait for room.
             s.Write(0, std::string(1 << 20, 'x'));
         }},
    };
    for (const SlotCase& c : cases) {
        fixtures::TempFolder folder("textexec-pipe-cancel");
        const std::string path = folder.file("p.pipe").string();
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        runner::TextFileSlots slots(GivingUp());
        EXPECT_THROW(c.step(slots, path), std::system_error) << c.rule;
    }
}

}  // namespace
