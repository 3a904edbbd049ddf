// The script's numbered windows through their commands: which slot a command uses, what the
// window is asked to do, and the success each command leaves.
#include "windows_run.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using Lines = std::vector<std::string>;

// The number in a script line is a slot, while the number in an operation counts created windows.
// "SHOWINFO a 2" in a fresh run therefore gives "create 1", and after HIDEINFO 2 the same slot
// receives window 2.
struct WindowRow {
    const char* rule;
    Lines script;
    Lines ops;                 // what the windows were asked, in order
    Lines successes;           // S1, S2, ... after the run
};

// "LET Sn=success" after a command records its success as "True" or "False".
TEST(ScriptWindowCommands, Rules) {
    // Each LET must directly follow the command it records, because the next command that sets
    // success would overwrite the value. In the expected operations a dash stands for a value that
    // was left out or was not a number, as in "place 1: 10 20 300 -". A command that fails here
    // adds no operation at all.
    const std::vector<WindowRow> rows{
        {"a second SHOWINFO for a used slot fails and leaves the first; CHANGEINFO replaces its text",
         {"SHOWINFO \"first text\" 1", "LET S1=success", "SHOWINFO second 1", "LET S2=success",
          "CHANGEINFO \"new text\" 1", "LET S3=success"},
         {"create 1 with memo", "text 1: first text", "show 1", "text 1: new text"},
         {"True", "False", "True"}},
        {"HIDEINFO of a window never opened fails", {"HIDEINFO 3", "LET S1=success"}, {}, {"False"}},
        {"HIDEINFO frees the window and the slot takes a new one",
         {"SHOWINFO a 2", "HIDEINFO 2", "LET S1=success", "SHOWINFO b 2", "LET S2=success", "HIDEWINDOW 2",
          "LET S3=success", "HIDEWINDOW 2", "LET S4=success"},
         {"create 1 with memo", "text 1: a", "show 1", "free 1", "create 2 with memo", "text 2: b", "show 2", "free 2"},
         {"True", "True", "True", "False"}},
        {"a window number that is not a number is window 1",
         {"SHOWINFO hello x", "CHANGEINFO again 1", "LET S1=success"},
         {"create 1 with memo", "text 1: hello", "show 1", "text 1: again"},
         {"True"}},
        {"window numbers outside 1 to 10 fail",
         {"SHOWINFO a 11", "LET S1=success", "CREATEWINDOW 0", "LET S2=success", "SHOWINFO a 10", "LET S3=success"},
         {"create 1 with memo", "text 1: a", "show 1"},
         {"False", "False", "True"}},
        {"CREATEWINDOW with only its number: default caption, centred, default size, shown later",
         {"CREATEWINDOW 4", "LET S1=success", "SHOWWINDOW 4", "LET S2=success", "SHOWWINDOW 5", "LET S3=success"},
         {"create 1", "place 1: - - - -", "show 1"},
         {"True", "True", "False"}},
        {"CREATEWINDOW takes caption, place and size; a non-number leaves its value out",
         {"CREATEWINDOW 1 \"Job status\" 10 20 300 x", "CREATEWINDOW 1 again", "LET S1=success"},
         {"create 1", "caption 1: Job status", "place 1: 10 20 300 -"},
         {"False"}},
        {"three ADDIMAGE lines use image slots 1 to 3, apart from buttons and labels",
         {"CREATEWINDOW 2", "ADDBUTTON 2 OK 5 5 80 25", "ADDIMAGE 2 a\\logo.png 1 2", "ADDIMAGE 2 b.png 1 2 30 40",
          "ADDIMAGE 2 c.png", "ADDLABEL 2 \"Two words\" 7 8 99 99", "LET S1=success"},
         {"create 1", "place 1: - - - -", "button 1: OK 5 5 80 25", "image 1: a/logo.png 1 2 - -",
          "image 1: b.png 1 2 30 40", "image 1: c.png - - - -", "label 1: Two words 7 8 - -"},
         {"True"}},
        {"an ADD command for an empty slot fails", {"ADDLABEL 6 text 1 1", "LET S1=success"}, {}, {"False"}},
    };
    for (const auto& row : rows) {
        // A fresh run for each row starts the window count at 1 again and leaves all slots empty.
        WindowsRun run;
        run.run(row.script);
        EXPECT_EQ(run.view.ops, row.ops) << row.rule;
        // The list counts from 0 and the variables from 1, so successes[0] is compared with S1.
        for (std::size_t i = 0; i < row.successes.size(); ++i)
            EXPECT_EQ(run.variable("S" + std::to_string(i + 1)), row.successes[i]) << row.rule << ", S" << i + 1;
    }
}

// The limit is checked from both sides: S1 holds the result of the twentieth label, S2 that of the
// twenty-first. The button comes after the refused label, which shows that the limit counts for
// each kind separately and that a refusal does not block the window.
TEST(ScriptWindowCommands, TheTwentyFirstControlOfAKindFails) {
    WindowsRun run;
    Lines script{"CREATEWINDOW 1"};
    // Gives "ADDLABEL 1 L1 0 1" up to "ADDLABEL 1 L20 0 20", each label with its own text and
    // position.
    for (int i = 1; i <= 20; ++i) script.push_back("ADDLABEL 1 L" + std::to_string(i) + " 0 " + std::to_string(i));
    script.insert(script.end(), {"LET S1=success", "ADDLABEL 1 L21 0 21", "LET S2=success", "ADDBUTTON 1 B", "LET S3=success"});
    run.run(script);
    EXPECT_EQ(run.variable("S1"), "True");
    EXPECT_EQ(run.variable("S2"), "False");
    EXPECT_EQ(run.variable("S3"), "True") << "buttons have slots of their own";
}

TEST(ScriptWindowCommands, ANewRunForgetsTheSlotsButKeepsTheWindows) {
    WindowsRun run;
    run.run({"SHOWINFO a 1"});
    // Within one run a second SHOWINFO for slot 1 would fail. Here it succeeds and creates window
    // 2, so the slots were emptied when the run began.
    run.run({"SHOWINFO b 1", "LET S1=success"});
    EXPECT_EQ(run.variable("S1"), "True");
    // No "free 1" appears, which shows that the window from the first run is left open when its
    // slot is forgotten.
    EXPECT_EQ(run.view.ops, (Lines{"create 1 with memo", "text 1: a", "show 1", "create 2 with memo", "text 2: b", "show 2"}));
}

}  // namespace
}  // namespace runner
