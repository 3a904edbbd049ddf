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
    bool LocalFileExists(const std::string& name) override;
    std::int64_t LocalFileSize(const std::string& name) override;
    bool RemoteFileExists(const std::string& name) override;
    std::int64_t RemoteFileSize(const std::string& name) override;

private:
    const CommandContext& context_;
};

}  // namespace runner
