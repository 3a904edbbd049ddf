#pragma once
// An animation control: plays "<base name>.gif" from the program folder; a missing or unreadable
// file leaves the control empty and the window works without it.
#include <QLabel>

#include <functional>

class QMovie;

namespace editor {

class AnimationLabel : public QLabel {
    Q_OBJECT
public:
    AnimationLabel(const QString& programFolder, const QString& baseName, QWidget* parent = nullptr);

    bool hasAnimation() const { return movie_ != nullptr; }
    // Plays continuously.
    void start();
    // Plays frames `first` to `last` once, then calls `done`.
    void playOnce(int first, int last, std::function<void()> done);
    void stop();

private:
    QMovie* movie_ = nullptr;
};

}  // namespace editor
