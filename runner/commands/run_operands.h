#pragma once
// The run as the condition operands see it.
#include "runner/script/operands.h"

namespace runner {

struct CommandContext;

class RunOperands final : public OperandHost {
public:
    explicit RunOperands(const CommandContext& context) : context_(context) {}

    bool LastSuccess() const override;
    bool HostAvailable() override;
    bool Connected() override;
    // A listed name that would leave the folder the script names is logged as skipped and
    // clears LastSuccess: no such file is looked at, and none exists or has a size.
    bool LocalFileExists(const MarkedLine& name) override;
    std::int64_t LocalFileSize(const MarkedLine& name) override;
    bool RemoteFileExists(const std::string& name) override;
    std::int64_t RemoteFileSize(const std::string& name) override;

private:
    const CommandContext& context_;
};

}  // namespace runner
