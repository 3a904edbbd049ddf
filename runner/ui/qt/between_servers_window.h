#pragma once
// The hidden "Between Servers" window of a server-to-server copy: a memo that collects the
// copy's trace lines. It is never shown.
#include "runner/run/between_servers_memo.h"

#include <memory>

class QPlainTextEdit;
class QWidget;

namespace runner {

class QtBetweenServersWindow final : public BetweenServersMemo {
public:
    QtBetweenServersWindow();
    ~QtBetweenServersWindow() override;

    void addLine(const std::string& line) override;
    [[nodiscard]] QWidget& window() const { return *window_; }

private:
    std::unique_ptr<QWidget> window_;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace runner
