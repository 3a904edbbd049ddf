#pragma once
// The shell's copy and rename of a folder or a wildcard set, done by the runner itself.
// Where the shell would ask, nobody can answer: a taken target name either fails the whole
// operation before anything changes, or gives the item a free name "name (2).ext".
//
// Targets: a target whose name holds wildcards renames each item by that mask inside its
// folder; an existing folder takes the items under their own names; otherwise a single folder
// gets the target as its new name, and a wildcard set goes into the target as a folder.
#include <functional>
#include <string>
#include <system_error>

namespace runner {

enum class FileOperationKind { Copy, Rename };
// Told of an item of a set that stays where it is because the target mask gives it the name
// that an earlier item of the set goes to.
using SharedTargetNotice = std::function<void(const std::string& name, const std::string& target)>;
enum class NameCollision { Fail, NewName };

struct FileOperation {
    FileOperationKind kind = FileOperationKind::Copy;
    std::string from;  // an existing folder, or a mask
    std::string to;
    bool filesOnly = false;    // a wildcard set leaves its folders alone
    bool makeFolders = false;  // a missing target folder is made
    NameCollision collision = NameCollision::Fail;
    SharedTargetNotice sharedTarget;
};

// Empty when every item arrived; otherwise the reason of the first failure, where it stops. A
// set that finds nothing fails too, as does one with an item that stays for the name of another.
[[nodiscard]] std::error_code RunFileOperation(const FileOperation& operation);

}  // namespace runner
