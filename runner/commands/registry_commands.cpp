// The registry commands: "REG<root>READ" key name sets "RegResult" to a string value (opening,
// and so creating, the key first); "REG<root>WRITE" key name data writes a string value. The
// registry is the file-backed store of platform/registry_store.h.
#include "platform/registry_store.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/keyword_arguments.h"
#include "runner/run/run_log.h"
#include "runner/script/arguments.h"
#include "runner/script/text_variables.h"

#include <optional>

namespace runner {

namespace {

using platform::ERegistryException;
using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryValueType;

RegistryRoot RootOf(TScriptCommand code) {
    switch (code) {
        case cmdRegClassesRootRead:
        case cmdRegClassesRootWrite: return RegistryRoot::ClassesRoot;
        case cmdRegCurrentUserRead:
        case cmdRegCurrentUserWrite: return RegistryRoot::CurrentUser;
        case cmdRegLocalMachineRead:
        case cmdRegLocalMachineWrite: return RegistryRoot::LocalMachine;
        case cmdRegUsersRead:
        case cmdRegUsersWrite: return RegistryRoot::Users;
        case cmdRegCurrentConfigRead:
        case cmdRegCurrentConfigWrite: return RegistryRoot::CurrentConfig;
        default: return RegistryRoot::DynData;
    }
}

// A key that cannot be opened, also for want of a home folder, reads as empty; a value of
// another type is an error. A store that refused the read (its lock held by another program
// too long, a file of it that is no regular file) reads as empty too, and the log says why.
void RegistryRead(CommandContext& context) {
    const auto [key, name] = SplitArguments(context.marked, ArgumentsPosition(context));
    const RegistryRoot root = RootOf(context.code);
    std::optional<RegistryStore> store;
    try {
        store.emplace();
        store->CreateKey(root, key);
    } catch (const platform::ERegistryRefused& error) {
        context.log.WriteLog(std::string("   ---> Error: ") + error.what());
        store.reset();
    } catch (const ERegistryException&) {
        store.reset();
    }
    std::string result;
    if (store) {
        if (auto value = store->ReadValue(root, key, name)) {
            if (value->type == RegistryValueType::Dword) throw ERegistryException("Invalid data type for '" + name + "'");
            result = value->text;
        }
    }
    context.variables.SetTextVariable("RegResult", result);
}

// Unlike a key the platform could not open, a store that cannot be written is reported: the
// value would otherwise be lost without a word.
void RegistryWrite(CommandContext& context) {
    const auto arguments = SplitArgumentList(context.marked, ArgumentsPosition(context));
    const std::string& key = ArgumentListItem(arguments, 1);
    const std::string& name = ArgumentListItem(arguments, 2);
    const std::string& data = ArgumentListItem(arguments, 3);
    try {
        RegistryStore().WriteValue(RootOf(context.code), key, name, {RegistryValueType::String, data, 0});
    } catch (const ERegistryException& error) {
        throw ERegistryException("Failed to set data for '" + name + "': " + error.what());
    }
}

}  // namespace

const CommandBody RegistryReadBody = RegistryRead;
const CommandBody RegistryWriteBody = RegistryWrite;

}  // namespace runner
