#pragma once
// Each command group exports the bodies of its codes; command_bodies.cpp joins them.
#include "runner/commands/command_context.h"

namespace runner {

std::span<const CommandBodyRow> LogCommandBodies();
std::span<const CommandBodyRow> VariableCommandBodies();
std::span<const CommandBodyRow> IncludeCommandBodies();
std::span<const CommandBodyRow> GetCommandBodies();
std::span<const CommandBodyRow> SendCommandBodies();
std::span<const CommandBodyRow> ConditionalTransferBodies();
std::span<const CommandBodyRow> IncrementalTransferBodies();
std::span<const CommandBodyRow> TransferModeBodies();
std::span<const CommandBodyRow> TreeCommandBodies();
std::span<const CommandBodyRow> LocalCommandBodies();
std::span<const CommandBodyRow> LocalListBodies();
std::span<const CommandBodyRow> ConditionCommandBodies();
std::span<const CommandBodyRow> ConnectionCommandBodies();
std::span<const CommandBodyRow> RemoteCommandBodies();
std::span<const CommandBodyRow> RemoteListBodies();
std::span<const CommandBodyRow> DialogSwitchBodies();
std::span<const CommandBodyRow> ServerToServerCommandBodies();
std::span<const CommandBodyRow> MailCommandBodies();
std::span<const CommandBodyRow> WaitCommandBodies();
std::span<const CommandBodyRow> MessageCommandBodies();
std::span<const CommandBodyRow> ScriptWindowBodies();
std::span<const CommandBodyRow> TextEditorBodies();
std::span<const CommandBodyRow> DialupCommandBodies();
std::span<const CommandBodyRow> RegistryCommandBodies();
std::span<const CommandBodyRow> EventLogCommandBodies();
std::span<const CommandBodyRow> ZipCommandBodies();
std::span<const CommandBodyRow> StringEncryptionBodies();
std::span<const CommandBodyRow> TextFileCommandBodies();
std::span<const CommandBodyRow> ProgramCommandBodies();
std::span<const CommandBodyRow> FileEncryptionBodies();

}  // namespace runner
