// The help page goes to the desktop's opener, xdg-open; when it cannot open the page (no
// browser: exit status 3, say) the help error box appears once it has ended.
#include "editor_window_rig.h"

#include <QAction>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using editortest::WaitFor;
using editortest::WindowRig;

const QString HelpError =
    "Unable to open the HTML file which contains the help !\n\nPlease open this file in your Browser:\n\n  VorlHelp.html";

// An xdg-open first on PATH that notes its argument and ends with `status`.
struct FakeOpener {
    fixtures::TempFolder bin{"fake-xdg-open"};
    QByteArray oldPath = qgetenv("PATH");
    explicit FakeOpener(int status) {
        bin.write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg.tmp\"\nmv \"$0.arg.tmp\" \"$0.arg\"\nexit " +
                                  std::to_string(status) + "\n");
        chmod(bin.file("xdg-open").c_str(), 0755);
        qputenv("PATH", QByteArray::fromStdString(bin.path().string()) + ":" + oldPath);
    }
    ~FakeOpener() { qputenv("PATH", oldPath); }
    bool ran() const { return std::filesystem::exists(bin.file("xdg-open.arg")); }
    std::string argument() const { return bin.read("xdg-open.arg"); }
};

TEST(EditorHelpOpener, ShowsTheErrorBoxWhenXdgOpenFails) {
    struct Row {
        const char* rule;
        int status;
        bool pagePresent;
        bool errorShown;
    };
    const std::vector<Row> rows = {
        {"no_program_for_the_page_status_3", 3, true, true},
        {"opener_failed_status_4", 4, true, true},
        {"opened_status_0", 0, true, false},
        {"page_missing_opener_not_run", 0, false, true},
    };
    for (const auto& row : rows) {
        FakeOpener opener(row.status);
        WindowRig rig;
        rig.desktopOpener = true;
        if (row.pagePresent) rig.program.write("VorlHelp.html", "<html></html>");
        rig.window->action("actionHelp")->trigger();
        if (row.pagePresent) {
            ASSERT_TRUE(WaitFor([&] { return opener.ran(); })) << row.rule;
            EXPECT_EQ(opener.argument(), rig.program.file("VorlHelp.html").string()) << row.rule;
        }
        if (row.errorShown) {
            ASSERT_TRUE(WaitFor([&] { return !rig.errors.empty(); })) << row.rule;
            EXPECT_EQ(rig.errors, std::vector<QString>{HelpError}) << row.rule;
        } else {
            WaitFor([] { return false; }, 1);  // the opener's end reaches the window
            EXPECT_TRUE(rig.errors.empty()) << row.rule;
        }
        EXPECT_FALSE(opener.ran() && !row.pagePresent) << row.rule;
    }
}

}  // namespace
