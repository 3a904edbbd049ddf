/*
 * Connects two modeless dialogs to one shared search engine working on the text pane. A button
 * click emits a signal, FindReplaceCommands reads that dialog's fields and hands them to finder_
 * together with target_, the adapter through which the pane is read, selected and changed.
 * Questions come back through the replaceable ask callback, and the outcome of a replacement
 * decides whether the dialog stays open.
 */
#include "editor/ui/find_replace_dialogs.h"

#include "editor/ui/s_rich_edit.h"
#include "editor/ui/script_colouring.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace editor {

namespace {

// Holds references to the pane and the colouring, so both must outlive it. Positions count UTF-16
// units, in text() as in QTextCursor, and a line break takes one: in "ab", break, "cd" the "c" is
// at 3 in both.
class RichEditTarget : public SearchTarget {
public:
    RichEditTarget(QWidget* window, TSRichEdit& edit, ScriptColouring& colouring, std::function<void()> showModified)
        : window_(window), edit_(edit), colouring_(colouring), showModified_(std::move(showModified)) {}

    std::u16string text() const override { return edit_.toPlainText().toStdU16String(); }
    // Without a selection this is the cursor's position, and selectionLength() gives 0.
    int selectionStart() const override { return edit_.textCursor().selectionStart(); }
    int selectionLength() const override {
        const QTextCursor c = edit_.textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    void select(int start, int length) override {
        // textCursor() returns a copy, so the pane shows nothing of these moves until
        // setTextCursor(). The anchor stays at the start and the cursor ends behind the match.
        QTextCursor c = edit_.textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        edit_.setTextCursor(c);
    }
    // One edit block: the document is laid out once, at its end, however many matches there are.
    // Each changed line is coloured as typing there would colour it.
    void replace(const std::vector<TextMatch>& matches, std::u16string_view replacement, bool sameUndoStep) override {
        const QString text = QString::fromStdU16String(std::u16string(replacement));
        QTextCursor c(edit_.document());
        // Joining makes one Undo take back this edit together with the one before it.
        if (sameUndoStep) c.joinPreviousEditBlock();
        else c.beginEditBlock();
        std::vector<int> lines;
        // Positions are used as given, with no correction for earlier replacements: putting "bbb"
        // for the "a" at 0 moves a match from 5 to 7. The list must already allow for that, or run
        // from the end to the start.
        for (const TextMatch& match : matches) {
            c.setPosition(match.start);
            c.setPosition(match.start + match.length, QTextCursor::KeepAnchor);
            c.insertText(text);
            // Neighbouring matches on one line are recorded once, so that line is not coloured
            // again for each of them.
            if (lines.empty() || lines.back() != c.blockNumber()) lines.push_back(c.blockNumber());
        }
        // Must come before endEditBlock(), or the colouring would fall outside the single layout
        // pass.
        colouring_.ColourLines(lines);
        c.endEditBlock();
        edit_.setTextCursor(c);
    }
    void activate() override { window_->activateWindow(); }
    void markModified() override { showModified_(); }

private:
    QWidget* window_;
    TSRichEdit& edit_;
    ScriptColouring& colouring_;
    std::function<void()> showModified_;
};

// Cancel, Escape and closing the box end in the default case. "Yes to All" can be answered just
// when offerAll put its button there.
ReplaceAnswer AskInBox(QWidget* parent, const QString& question, bool offerAll) {
    auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (offerAll) buttons |= QMessageBox::YesToAll;
    switch (QMessageBox::question(parent, QString(), question, buttons)) {
    case QMessageBox::Yes:
        return ReplaceAnswer::Yes;
    case QMessageBox::No:
        return ReplaceAnswer::No;
    case QMessageBox::YesToAll:
        return ReplaceAnswer::All;
    default:
        return ReplaceAnswer::Cancel;
    }
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would take
    // Enter away from Find Next, the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Without withReplace, replace_ stays null, replaceText() gives an empty string and replaceClicked
// has no button to emit it.
SearchDialog::SearchDialog(QWidget* parent, const char* objectName, const QString& title, bool withReplace)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(false);

    auto* fields = new QFormLayout;
    find_ = new QLineEdit(this);
    find_->setObjectName("FindText");
    fields->addRow("Fi&nd what:", find_);
    if (withReplace) {
        replace_ = new QLineEdit(this);
        replace_->setObjectName("ReplaceText");
        fields->addRow("Re&place with:", replace_);
    }
    wholeWord_ = new QCheckBox("Match &whole word only", this);
    wholeWord_->setObjectName("WholeWord");
    matchCase_ = new QCheckBox("Match &case", this);
    matchCase_->setObjectName("MatchCase");
    fields->addRow(wholeWord_);
    fields->addRow(matchCase_);

    auto* buttons = new QVBoxLayout;
    QPushButton* findNext = Button(this, "FindNextButton", "&Find Next");
    findNext->setDefault(true);
    buttons->addWidget(findNext);
    connect(findNext, &QPushButton::clicked, this, &SearchDialog::findNextClicked);
    if (withReplace) {
        QPushButton* replace = Button(this, "ReplaceButton", "&Replace");
        QPushButton* replaceAll = Button(this, "ReplaceAllButton", "Replace &All");
        buttons->addWidget(replace);
        buttons->addWidget(replaceAll);
        connect(replace, &QPushButton::clicked, this, [this] { emit replaceClicked(false); });
        connect(replaceAll, &QPushButton::clicked, this, [this] { emit replaceClicked(true); });
    }
    QPushButton* cancel = Button(this, "CancelButton", "Cancel");
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Closing just hides the dialog, so the texts and options are still there when it is shown
    // again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QString SearchDialog::findText() const { return find_->text(); }
QString SearchDialog::replaceText() const { return replace_ ? replace_->text() : QString(); }
// Filled by position, whole word before case; a change in the member order of SearchOptions would
// swap the two.
SearchOptions SearchDialog::options() const { return {wholeWord_->isChecked(), matchCase_->isChecked()}; }

// This object and both dialogs are children of the window, which deletes them. The default ask and
// error may be replaced afterwards, since they are looked up at the time of each call.
FindReplaceCommands::FindReplaceCommands(QWidget* window, TSRichEdit& edit, ScriptColouring& colouring,
                                         std::function<void()> showModified)
    : QObject(window),
      ask(AskInBox),
      error([](QWidget* parent, const QString& text) { QMessageBox::critical(parent, QString(), text); }),
      window_(window),
      edit_(edit),
      target_(std::make_unique<RichEditTarget>(window, edit, colouring, std::move(showModified))),
      findDialog_(new SearchDialog(window, "FindDialog", "Find", false)),
      replaceDialog_(new SearchDialog(window, "ReplaceDialog", "Replace", true)) {
    connect(findDialog_, &SearchDialog::findNextClicked, this, &FindReplaceCommands::FindDialogFind);
    connect(replaceDialog_, &SearchDialog::findNextClicked, this, &FindReplaceCommands::ReplaceDialogFind);
    connect(replaceDialog_, &SearchDialog::replaceClicked, this, &FindReplaceCommands::ReplaceDialogReplace);
}

FindReplaceCommands::~FindReplaceCommands() = default;

void FindReplaceCommands::showDialog(SearchDialog* dialog) {
    // The finder is told just when the dialog goes from hidden to shown. Choosing the command
    // again merely raises the open dialog and leaves the running search as it is.
    if (!dialog->isVisible()) finder_.dialogShown(*target_);
    dialog->show();
    dialog->raise();
}

void FindReplaceCommands::Find1Click() { showDialog(findDialog_); }
void FindReplaceCommands::SearchReplace1Click() { showDialog(replaceDialog_); }
// Reads the find dialog's fields even while that dialog is hidden, and also when the last search
// came from the replace dialog.
void FindReplaceCommands::FindNext1Click() { FindDialogFind(); }

void FindReplaceCommands::FindDialogFind() {
    (void)finder_.findNext(*target_, findDialog_->findText().toStdU16String(), findDialog_->options());
}

void FindReplaceCommands::ReplaceDialogFind() {
    (void)finder_.findNext(*target_, replaceDialog_->findText().toStdU16String(), replaceDialog_->options());
}

// The text is built once, but ask is read on each call. The returned function holds this, so it
// must not outlive the object.
ReplaceQuestion FindReplaceCommands::question(const QString& what) {
    const QString text = QString::fromStdString(ReplaceQuestionText(what.toStdString()));
    return [this, text](bool offerAll) { return ask(window_, text, offerAll); };
}

void FindReplaceCommands::ReplaceDialogReplace(bool all) {
    const QString what = replaceDialog_->findText();
    const auto with = replaceDialog_->replaceText().toStdU16String();
    const auto options = replaceDialog_->options();
    if (all) {
        // The dialog closes afterwards, whether or not a match was replaced.
        finder_.replaceAll(*target_, what.toStdU16String(), with, options, question(what));
        replaceDialog_->close();
        return;
    }
    switch (finder_.replaceOne(*target_, what.toStdU16String(), with, options, question(what))) {
    case ReplaceOutcome::NotFound:
        // The dialog stays open behind the error box, so the search text can be corrected.
        error(window_, QString::fromStdString(CouldNotFindMessage(what.toStdString())));
        break;
    case ReplaceOutcome::Cancelled:
        replaceDialog_->close();
        break;
    // The dialog stays open for the next click.
    case ReplaceOutcome::Replaced:
    case ReplaceOutcome::Skipped:
        break;
    }
}

}  // namespace editor
