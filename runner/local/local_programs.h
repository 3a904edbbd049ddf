#pragma once
// The runner's program starter Process1 and the flag its OnFinished handler sets on the worker
// thread. The flag is shared with the worker, so a report that comes after the runner has gone
// touches nothing freed.
#include "runner/local/process.h"

#include <atomic>
#include <memory>

namespace runner {

class LocalPrograms {
public:
    LocalPrograms();

    TProcess Process1;

    [[nodiscard]] bool ProcessFinished() const { return finished_->load(); }
    void ClearProcessFinished() { finished_->store(false); }

private:
    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace runner
