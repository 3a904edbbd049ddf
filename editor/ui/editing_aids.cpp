/*
 * Watches the script pane and the rest of the window through an application-wide event filter and
 * offers text to insert. A mouse press in the pane records popupAt_; the context menu then opens
 * one of three hidden combo boxes there, and a choice is inserted at the caret. Keys in the window
 * can switch on the modified display, and typed keys in the pane may also open the server-type
 * menu, whose items rewrite the caret line. Text changes recolour the line with the caret.
 */
#include "editor/ui/editing_aids.h"

#include "editor/core/insert_templates.h"
#include "editor/core/modified_keys.h"
#include "editor/core/server_type_names.h"
#include "editor/ui/s_rich_edit.h"
#include "editor/ui/script_colouring.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>

namespace editor {

namespace {

// A list that vanishes again once its drop-down closes or it loses the focus.
class InsertList : public QComboBox {
public:
    InsertList(QWidget* parent, const char* name) : QComboBox(parent) {
        setObjectName(name);
        hide();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        hide();
    }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // Opening the drop-down takes the focus with PopupFocusReason; hiding on that would remove
        // the list just as it opens.
        if (event->reason() != Qt::PopupFocusReason) hide();
    }
};

// The order decides: the switch runs first, so Shift+Insert is Navigation even where Qt also
// matches it as Paste. F1 to F12 come next, then the shortcuts as the platform binds them; F13 or
// a plain letter ends as Other.
EditorKey KindOfKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Insert:
        return EditorKey::Navigation;
    default:
        break;
    }
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12) return EditorKey::FunctionKey;
    for (auto key : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo})
        if (event.matches(key)) return EditorKey::EditShortcut;
    return EditorKey::Other;
}

}  // namespace

EditingAids::EditingAids(QWidget* window, TSRichEdit& edit, ScriptColouring& colouring,
                         std::function<void()> showModified)
    : QObject(window),
      window_(window),
      edit_(edit),
      colouring_(colouring),
      showModified_(std::move(showModified)),
      popupMenu2_(new QMenu(window)),
      serversMenu_(new QMenu(window)),
      comboBox1_(new InsertList(window, "ComboBox1")),
      comboBox2_(new InsertList(window, "ComboBox2")),
      comboBox3_(new InsertList(window, "ComboBox3")) {
    popupMenu2_->setObjectName("PopupMenu2");
    QAction* commands = popupMenu2_->addAction("&Commands...", this, [this] { dropDown(comboBox1_); });
    commands->setObjectName("Commands1");
    popupMenu2_->addSeparator();
    QAction* dialEntries = popupMenu2_->addAction("&Dialup entries...", this, [this] { dropDown(comboBox2_); });
    dialEntries->setObjectName("Dialupentries1");
    QAction* hostNames = popupMenu2_->addAction("Host names...", this, [this] { dropDown(comboBox3_); });
    hostNames->setObjectName("Hostnames1");

    serversMenu_->setObjectName("ServersMenu");
    for (const auto& item : ServerMenuItems()) {
        // A negative index marks a separator, which gets no action.
        if (item.index < 0) {
            serversMenu_->addSeparator();
            continue;
        }
        const int index = item.index;
        QAction* action = serversMenu_->addAction(QString::fromUtf8(item.caption.data(), qsizetype(item.caption.size())),
                                                  this, [this, index] { Automatixdetect1Click(index); });
        action->setObjectName(QString("ServerType%1").arg(index));
    }

    for (std::string_view t : CommandTemplates())
        comboBox1_->addItem(QString::fromUtf8(t.data(), qsizetype(t.size())));
    for (std::string_view t : ServerTypeListNames())
        comboBox3_->addItem(QString::fromUtf8(t.data(), qsizetype(t.size())));
    // The activated signal comes from a user's choice, not from filling the lists, so adding items
    // inserts nothing. A command template ends its line; dial-up entries and server types stay
    // within it.
    connect(comboBox1_, &QComboBox::activated, this, [this](int row) { insertFromList(comboBox1_, row, true); });
    connect(comboBox2_, &QComboBox::activated, this, [this](int row) { insertFromList(comboBox2_, row, false); });
    connect(comboBox3_, &QComboBox::activated, this, [this](int row) { insertFromList(comboBox3_, row, false); });

    edit_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&edit_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu2_->popup(edit_.viewport()->mapToGlobal(at)); });
    connect(&edit_, &QTextEdit::textChanged, this, &EditingAids::Memo1Change);
    // The window sees the keys of all its controls, the script list included.
    qApp->installEventFilter(this);
}

void EditingAids::setDialEntries(const std::vector<std::string>& entries) {
    comboBox2_->clear();
    for (const auto& entry : entries) comboBox2_->addItem(QString::fromStdString(entry));
}

// Only observes: no branch swallows an event. The filter sees other windows' events too, hence the
// checks on the watched object and on window_. A key that a widget ignores is offered to its
// parents in turn and passes here again, which is why just the focus widget counts.
bool EditingAids::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == edit_.viewport()) {
        // Memo1MouseDown: where the insert lists open, in the window.
        popupAt_ = edit_.viewport()->mapTo(window_, static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::FocusOut && watched == &edit_) {
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) comboBox1_->hide();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // FormKeyDown: once per key, at the widget that has the focus, anywhere in the window.
        if (widget && widget == QApplication::focusWidget() && widget->window() == window_) {
            const Qt::KeyboardModifiers m = key->modifiers();
            const KeyModifiers held{m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier),
                                    m.testFlag(Qt::ControlModifier)};
            if (KeyMarksModified(KindOfKey(*key), held)) showModified_();
        }
        // The text is empty for keys such as the arrows, and Ctrl shortcuts are not typing, so
        // neither reaches Memo1KeyPress. The filter runs before the pane handles the key: with AB
        // on the line and C typed, the line read there is still AB.
        if (watched == &edit_ && !key->text().isEmpty() && !key->modifiers().testFlag(Qt::ControlModifier))
            Memo1KeyPress();
    }
    return QObject::eventFilter(watched, event);
}

void EditingAids::Memo1KeyPress() {
    showModified_();
    const QString line = edit_.document()->findBlockByNumber(edit_.CaretLine()).text();
    if (OpensServerTypeMenu(line.toStdString()))
        serversMenu_->popup(edit_.mapToGlobal(QPoint(edit_.x(), edit_.y())));
}

void EditingAids::Memo1Change() { colouring_.ColourLine(edit_.CaretLine()); }

// popupAt_ is in window coordinates, which fits because the lists are children of the window;
// before the first press it is 0,0. Events are processed between show and showPopup so that the
// list is on screen before its drop-down opens.
void EditingAids::dropDown(QComboBox* list) {
    list->move(popupAt_);
    list->adjustSize();
    list->show();
    list->raise();
    QApplication::processEvents();
    list->showPopup();
}

void EditingAids::insertFromList(QComboBox* list, int row, bool lineBreak) {
    QString text = list->itemText(row);
    if (lineBreak) text += QChar('\n');
    // A selection in the pane is replaced by the inserted text. The cursor is a copy, so it must
    // be set back to move the visible caret behind the insertion.
    QTextCursor cursor = edit_.textCursor();
    cursor.insertText(text);
    edit_.setTextCursor(cursor);
    list->hide();
}

void EditingAids::Automatixdetect1Click(int index) {
    const QTextBlock block = edit_.document()->findBlockByNumber(edit_.CaretLine());
    const std::string line = ServerTypeLine(block.text().toStdString(), index);
    // A new cursor stands at the start of the block; moving to its end with the anchor kept
    // selects the whole line without its break, so the insert replaces that line and leaves the
    // next one alone.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromStdString(line));
    edit_.setTextCursor(cursor);
    colouring_.ColourLine(edit_.CaretLine());
}

}  // namespace editor
