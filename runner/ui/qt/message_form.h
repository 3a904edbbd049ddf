#pragma once
// TMessageForm: a script's window, either an information window with its memo or a free-form
// window with the labels, buttons and images a script adds.
#include "runner/system/script_windows.h"

#include <QPointer>
#include <QWidget>

class QTextEdit;

namespace runner {

class TMessageForm final : public QWidget {
    Q_OBJECT
public:
    explicit TMessageForm(bool withMemo, QWidget* owner = nullptr);

    void setMemoText(const std::string& text);
    void setPlace(const ControlPlace& place);
    void addControl(ControlKind kind, const std::string& text, const ControlPlace& place);
    QTextEdit* memo() const { return Memo1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreOnScreen();

    QTextEdit* Memo1 = nullptr;
    int counts_[3] = {0, 0, 0};
};

// The runner's handle on one form: freeing it hides and frees the window.
class QtScriptWindow final : public ScriptWindow {
public:
    explicit QtScriptWindow(TMessageForm* form) : form_(form) {}
    ~QtScriptWindow() override;
    void setText(const std::string& text) override { if (form_) form_->setMemoText(text); }
    void setCaption(const std::string& caption) override;
    void setPlace(const ControlPlace& place) override { if (form_) form_->setPlace(place); }
    void addControl(ControlKind kind, const std::string& text, const ControlPlace& place) override {
        if (form_) form_->addControl(kind, text, place);
    }
    void show() override;

private:
    QPointer<TMessageForm> form_;
};

}  // namespace runner
