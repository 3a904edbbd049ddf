#pragma once
// The modeless find and replace dialogs of the editor pane and the commands that drive them:
// Find, Find Next (F3) and Search/Replace. The search rules live in FindReplace.
#include "editor/core/find_replace.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace editor {

class ScriptColouring;
class TSRichEdit;

// The search text and the two options both dialogs have.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(QWidget* parent, const char* objectName, const QString& title, bool withReplace);

    QString findText() const;
    QString replaceText() const;
    SearchOptions options() const;

signals:
    void findNextClicked();
    void replaceClicked(bool all);

private:
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
};

class FindReplaceCommands : public QObject {
    Q_OBJECT
public:
    // `showModified` shows the modified display when the text is not marked modified yet;
    // `colouring` colours the lines that replacements change.
    FindReplaceCommands(QWidget* window, TSRichEdit& edit, ScriptColouring& colouring,
                        std::function<void()> showModified);
    ~FindReplaceCommands() override;

    // The questions and the error box; tests answer them without a window.
    std::function<ReplaceAnswer(QWidget* parent, const QString& question, bool offerAll)> ask;
    std::function<void(QWidget* parent, const QString& text)> error;

    SearchDialog* findDialog() const { return findDialog_; }
    SearchDialog* replaceDialog() const { return replaceDialog_; }
    const FindReplace& state() const { return finder_; }

public slots:
    void Find1Click();
    void SearchReplace1Click();
    void FindNext1Click();

private:
    void showDialog(SearchDialog* dialog);
    void FindDialogFind();
    void ReplaceDialogFind();
    void ReplaceDialogReplace(bool all);
    ReplaceQuestion question(const QString& what);

    QWidget* window_;
    TSRichEdit& edit_;
    std::unique_ptr<SearchTarget> target_;
    FindReplace finder_;
    SearchDialog* findDialog_ = nullptr;
    SearchDialog* replaceDialog_ = nullptr;
};

}  // namespace editor
