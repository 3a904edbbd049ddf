#pragma once
// The memo of the hidden server-to-server window: it collects the copy's trace lines. The
// runner's window back ends may add a widget that shows them.
#include <string>
#include <vector>

namespace runner {

class BetweenServersMemo {
public:
    virtual ~BetweenServersMemo() = default;
    virtual void addLine(const std::string& line) { lines_.push_back(line); }
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace runner
