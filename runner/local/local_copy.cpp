#include "runner/local/local_copy.h"

#include "runner/local/file_copy.h"
#include "runner/local/file_operation.h"
#include "runner/local/local_search.h"
#include "runner/script/file_names.h"

namespace runner {

namespace {

// What the shell's flags come to when nobody can be asked. Error dialogs on: the shell would
// ask before replacing, so a taken name fails; a copy makes its target folder, a rename takes
// files only. Error dialogs off: silent, files only, target folders made, new names on collision.
FileOperation ShellOperation(FileOperationKind kind, const std::string& source, const std::string& target,
                             bool errorDialogsOn) {
    if (!errorDialogsOn) return {kind, source, target, true, true, NameCollision::NewName, {}};
    if (kind == FileOperationKind::Copy) return {kind, source, target, false, true, NameCollision::Fail, {}};
    return {kind, source, target, true, false, NameCollision::Fail, {}};
}

std::error_code CopyOrRename(FileOperationKind kind, const std::string& source, const std::string& target,
                             bool errorDialogsOn, const SharedTargetNotice& sharedTarget, std::string* refused) {
    try {
        if (IsLocalFolder(source) || HasWildcard(source)) {
            FileOperation operation = ShellOperation(kind, source, target, errorDialogsOn);
            operation.sharedTarget = sharedTarget;
            return RunFileOperation(operation);
        }
        const std::string destination = IsLocalFolder(target) ? JoinLocalPath(target, ExtractFileName(source)) : target;
        if (kind == FileOperationKind::Copy) {
            std::string refusedFile;
            const std::error_code error = CopyFileReplacing(ToSystemPath(source), ToSystemPath(destination), refusedFile);
            if (refused && !refusedFile.empty()) *refused = refusedFile == ToSystemPath(source) ? source : destination;
            return error;
        }
        return RenameNew(ToSystemPath(source), ToSystemPath(destination));
    } catch (const std::system_error& error) {
        return error.code();
    }
}

}  // namespace

std::error_code LocalCopy(const std::string& source, const std::string& target, bool errorDialogsOn,
                          const SharedTargetNotice& sharedTarget, std::string* refused) {
    return CopyOrRename(FileOperationKind::Copy, source, target, errorDialogsOn, sharedTarget, refused);
}

std::error_code LocalRename(const std::string& source, const std::string& target, bool errorDialogsOn,
                            const SharedTargetNotice& sharedTarget) {
    return CopyOrRename(FileOperationKind::Rename, source, target, errorDialogsOn, sharedTarget, nullptr);
}

}  // namespace runner
