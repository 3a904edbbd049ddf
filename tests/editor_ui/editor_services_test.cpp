// The desktop's own question boxes: the buttons each kind offers, what each answer gives, and
// that every box shows its text as written.
#include "editor/ui/editor_services.h"
#include "ui/offscreen_app.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(EditorServices, QuestionBoxesOfferTheirButtons) {
    uitest::App();
    const editor::EditorServices services = editor::EditorServices::Desktop();
    struct Row {
        const char* kind;
        // Refers to the function inside `services`, which must therefore outlive the rows.
        const std::function<bool(QWidget*, const QString&)>& ask;
        QMessageBox::StandardButton other;
    };
    const std::vector<Row> rows = {
        {"confirm", services.confirm, QMessageBox::No},
        {"confirmOrCancel", services.confirmOrCancel, QMessageBox::Cancel},
    };
    for (const Row& row : rows) {
        for (const QMessageBox::StandardButton pressed : {QMessageBox::Yes, row.other}) {
            QMessageBox::StandardButtons offered;
            // The question blocks in the box's own event loop, so the answer is queued beforehand:
            // the zero timer fires inside that loop, finds the box as the active modal widget and
            // clicks it. The captured locals are still alive then, since `ask` returns only after
            // the box has closed.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << row.kind;
                offered = box->standardButtons();
                box->button(pressed)->click();
            });
            const bool yes = row.ask(nullptr, "Go on?");
            EXPECT_EQ(offered, QMessageBox::Yes | row.other) << row.kind;
            EXPECT_EQ(yes, pressed == QMessageBox::Yes) << row.kind;
        }
    }
}

TEST(EditorServices, BoxesShowANameThatLooksLikeMarkupAsWritten) {
    uitest::App();
    const editor::EditorServices services = editor::EditorServices::Desktop();
    // Holds an ampersand, a tag and an entity: read as rich text, the tag would vanish and the
    // entity would turn into a less-than sign.
    const QString text = "Delete script: \"amp&<b>bold &lt; x.ftp\"?";
    const std::vector<std::pair<const char*, std::function<void()>>> rows = {
        {"confirm", [&] { (void)services.confirm(nullptr, text); }},
        {"confirmOrCancel", [&] { (void)services.confirmOrCancel(nullptr, text); }},
        {"information", [&] { services.information(nullptr, text); }},
        {"error", [&] { services.error(nullptr, text); }},
    };
    for (const auto& [kind, show] : rows) {
        QString shown;
        // Starts at a value the check below rejects, so a box that was never inspected cannot pass
        // for a plain one.
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << kind;
            shown = box->text();
            format = box->textFormat();
            // The four boxes need not offer the same buttons, and the answer does not matter here,
            // so the first button closes whichever box is up.
            box->buttons().front()->click();
        });
        show();
        EXPECT_EQ(shown, text) << kind;
        EXPECT_EQ(format, Qt::PlainText) << kind;
    }
}

}  // namespace
