#pragma once
// The lamp at the right of the status bar: lit and blinking while the text is modified.
#include <QTimer>
#include <QWidget>

namespace editor {

class StatusLamp : public QWidget {
    Q_OBJECT
public:
    explicit StatusLamp(QWidget* parent = nullptr);

    // Sets the lamp's value and its blinking both to `on`.
    void ShowModifiedLight(bool on);
    bool isLit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer blink_;
    bool lit_ = false;
    bool phase_ = false;
};

}  // namespace editor
