#include "runner/commands/command_context.h"
#include "runner/commands/command_groups.h"

#include <unordered_map>

namespace runner {

namespace {

std::unordered_map<int, CommandBody> JoinGroups() {
    std::unordered_map<int, CommandBody> bodies;
    for (auto group : {LogCommandBodies(), VariableCommandBodies(), IncludeCommandBodies(), LocalCommandBodies(),
                       LocalListBodies(), ConditionCommandBodies(), ConnectionCommandBodies(),
                       RemoteCommandBodies(), RemoteListBodies(), DialogSwitchBodies(), MailCommandBodies(), GetCommandBodies(),
                       RegistryCommandBodies(), EventLogCommandBodies(), ZipCommandBodies(), StringEncryptionBodies(),
                       SendCommandBodies(), ConditionalTransferBodies(), IncrementalTransferBodies(),
                       TransferModeBodies(), TreeCommandBodies(), ServerToServerCommandBodies(), WaitCommandBodies(), MessageCommandBodies(),
                       ScriptWindowBodies(), TextEditorBodies(), DialupCommandBodies(), TextFileCommandBodies(),
                       ProgramCommandBodies(), FileEncryptionBodies()})
        for (const auto& row : group) bodies[row.code] = row.body;
    return bodies;
}

}  // namespace

CommandBody FindCommandBody(TScriptCommand code) {
    static const std::unordered_map<int, CommandBody> bodies = JoinGroups();
    auto it = bodies.find(code);
    return it == bodies.end() ? nullptr : it->second;
}

}  // namespace runner
