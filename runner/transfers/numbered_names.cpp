/*
 * Builds a numbered name by collecting the names already present, locally or on the server, and
 * taking the lowest number that none of them has as its extension. Both generators gather their
 * own names and share one helper that picks the number and records it in the script variable.
 * Nothing is created or reserved here, so the name is free only as of that search or listing.
 */
#include "runner/transfers/numbered_names.h"

#include "platform/exception.h"
#include "runner/local/local_search.h"
#include "runner/run/script_runner.h"
#include "runner/transfers/remote_files.h"
#include "runner/transfers/transfer_names.h"

#include <vector>

namespace runner {

namespace {

std::string NumberedName(ScriptRunner& runner, const std::string& base, const std::vector<std::string>& names) {
    const std::optional<int> number = FirstFreeNumber(names);
    if (!number) throw platform::Exception("Every numbered name of " + base + " is taken");
    runner.Variables.SetTextVariable("LastFileNumber", std::to_string(*number));
    return base + "." + std::to_string(*number);
}

}  // namespace

std::string GenerateLocalName(ScriptRunner& runner, const std::string& base, const std::vector<std::string>& alsoTaken) {
    std::vector<std::string> names = alsoTaken;
    for (const LocalEntry& entry : FindLocalEntriesQuietly(base + ".*")) names.push_back(entry.name);
    const std::string result = NumberedName(runner, base, names);
    runner.Log.WriteLog("   ---> Generated Local name \"" + result + "\"");
    return result;
}

std::string GenerateRemoteName(ScriptRunner& runner, const std::string& base) {
    const std::size_t slash = base.rfind('/');
    // For "/pub/a.txt" the folder is "/pub"; for "/a.txt" it stays "/", because an empty folder
    // would list the current one.
    const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : base.substr(0, slash);
    const std::string part = base.substr(slash == std::string::npos ? 0 : slash + 1);
    std::vector<std::string> names;
    for (const ftpclient::ListingRow& listed : ListRemoteFolder(runner.Session, folder).Files) {
        std::string file = RemoteFileName(listed.name);
        // A prefix test is enough: an extra name such as "a.txt2.5" can only make 5 count as
        // taken, never as free.
        if (file.starts_with(part)) names.push_back(std::move(file));
    }
    const std::string result = NumberedName(runner, base, names);
    runner.Log.WriteLog("   ---> Generated Remote name \"" + result + "\"");
    return result;
}

}  // namespace runner
