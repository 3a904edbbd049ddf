#pragma once
// TfrmDialUp's window: "Dial up to provider...", the status text, the animation when the program
// folder has one, and Cancel. Made once with the main window, shown during a dial.
#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QMovie;
class QPushButton;

namespace runner {

class TfrmDialUpWindow final : public QDialog {
    Q_OBJECT
public:
    // `animationFolder`: where "dialup.gif" or "dialup.avi" may lie.
    explicit TfrmDialUpWindow(std::string animationFolder, QWidget* parent = nullptr);

    void showDialling(const std::string& caption, std::function<void()> onCancel);
    void setStatus(const std::string& status);
    void closeWindow();

    QLabel* lblStatus;
    QLabel* DialAnimation;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::string animationFolder_;
    QMovie* movie_ = nullptr;
    std::function<void()> onCancel_;
};

}  // namespace runner
