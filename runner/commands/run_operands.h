#pragma once
// The run as the condition operands see it.
#include "runner/script/operands.h"

namespace runner {

class ScriptRunner;

class RunOperands final : public OperandHost {
public:
    explicit RunOperands(ScriptRunner& runner) : runner_(runner) {}

    bool LastSuccess() const override;
    bool HostAvailable() override;
    bool Connected() override;
    bool LocalFileExists(const std::string& name) override;
    std::int64_t LocalFileSize(const std::string& name) override;
    bool RemoteFileExists(const std::string& name) override;
    std::int64_t RemoteFileSize(const std::string& name) override;

private:
    ScriptRunner& runner_;
};

}  // namespace runner
