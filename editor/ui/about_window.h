#pragma once
// The about window: the product's name and version, the maker's contact lines, two links and an
// animation panel that shows itself 200 ms after the window opens, then every 20 seconds.
#include "editor/core/editor_folders.h"
#include "editor/ui/editor_services.h"

#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QTimer>

class QLabel;
class QTextEdit;

namespace editor {

class AnimationLabel;

// A label that opens an address when clicked and lights up while the mouse is over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QUrl target, const EditorServices& services, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setLook(const QColor& colour, bool underline);

    QUrl target_;
    const EditorServices& services_;
};

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow(const EditorFolders& folders, const EditorServices& services, QWidget* parent = nullptr);

    QTimer& animationTimer() { return timer_; }
    QWidget* animationPanel() const { return panel_; }
    QTextEdit* contactMemo() const { return memo_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showAnimation();

    QTextEdit* memo_ = nullptr;
    QWidget* panel_ = nullptr;
    AnimationLabel* animation_ = nullptr;
    QTimer timer_;
    QTimer step_;
};

}  // namespace editor
