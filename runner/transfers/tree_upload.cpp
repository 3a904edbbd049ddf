// The tree upload walks folder by folder: make and enter the remote folder, send the files the
// mask finds, then descend into each plain sub-folder. Symbolic links are never followed: a
// linked file or folder is skipped, and a folder reached twice (a bind mount) is not walked
// again.
#include "runner/transfers/tree_upload.h"

#include "platform/date_time.h"
#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/run/ftp_session.h"
#include "runner/run/log_text.h"
#include "runner/transfers/remote_files.h"
#include "runner/transfers/set_targets.h"
#include "runner/transfers/transfer_setup.h"
#include "runner/transfers/tree_failures.h"
#include "runner/transfers/tree_loops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

namespace runner {

namespace {

// Why the walk cannot enter and search a local folder; nothing when it can.
std::optional<std::string> LocalFolderRefusal(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return std::nullopt;
}

class TreeUpload {
public:
    TreeUpload(FtpSession& session, std::string mask, bool newOnly)
        : session_(session), mask_(std::move(mask)), newOnly_(newOnly) {}

    // One call of the walk; `startRemote` is the current remote folder at its start. A folder
    // that cannot be entered is logged and counted, and the walk goes on; false when a file
    // failed or the remote folder of the start could not be restored: that ends the walk.
    bool walk(const std::string& startRemote, const std::string& localFolder, const std::string& remoteFolder,
              int depth) {
        bool goOn = false;
        try {
            goOn = sendFolder(startRemote, localFolder, remoteFolder, depth);
        } catch (...) {
            (void)failures_.returnToRemote(startRemote);
            throw;
        }
        return failures_.returnToRemote(startRemote) && goOn;
    }

    // The top folder: it must be a folder that can be entered, and counts as walked.
    bool start(const std::string& localFolder) {
        if (!accepts(localFolder)) return false;
        struct stat info {};
        if (stat(localFolder.c_str(), &info) == 0) visited_.insert({info.st_dev, info.st_ino});
        return true;
    }

    // A walk in which any folder failed ends with LastSuccess false, whatever the last file did.
    void settle() const { failures_.settle(); }
    bool failed() const { return failures_.failed(); }

private:
    ftpclient::TNMFTP& ftp() { return *session_.FTP; }

    // Whether the local folder can be entered; logs and counts it when not.
    bool accepts(const std::string& path) {
        const auto refusal = LocalFolderRefusal(path);
        if (refusal) failures_.fail("Cannot enter local folder \"" + path + "\": " + *refusal);
        return !refusal;
    }

    bool sendFolder(const std::string& startRemote, const std::string& localFolder, const std::string& remoteFolder,
                    int depth) {
        session_.Log.WriteLog("   ---> Remote Directory " + remoteFolder);
        try {
            ftp().MakeRemoteDir(remoteFolder);
        } catch (const std::exception&) {
            // it may exist already
        }
        if (!failures_.enterRemote(startRemote, remoteFolder, depth)) return true;
        SetTargets targets;
        for (const LocalEntry& entry : FindFolderEntriesQuietly(localFolder, mask_)) {
            if (entry.folder) continue;
            const std::string remote = remoteFolder + "/" + CasedName(session_, entry.name);
            if (!targets.Claim(session_.Log, entry.path, remote)) {
                failures_.count();
                continue;
            }
            if (!sendFile(startRemote, remoteFolder, entry.path, entry.name)) return false;
        }
        std::string here;
        for (const LocalEntry& entry : FindFolderEntriesQuietly(localFolder, "*.*")) {
            if (entry.name == "." || entry.name == ".." || !entry.folder || !enters(entry.path, entry, depth)) continue;
            if (here.empty()) here = ftp().RemoteCurrentDir();
            if (!walk(here, entry.path, entry.name, depth + 1)) return false;
            session_.pump().processPass();
        }
        return true;
    }

    // Only a plain folder is walked: no link, no hidden or read-only folder, none seen before.
    // One that cannot be entered is a failure.
    bool enters(const std::string& path, const LocalEntry& entry, int depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            session_.Log.WriteLog("   ---> Skipped local link \"" + path + "\"");
            return false;
        }
        if (entry.hidden() || !accepts(path) || IsReadOnlyLocalFile(path, info.st_mode)) return false;
        if (depth + 1 > kTreeDepthLimit) {
            session_.Log.WriteLog("   ---> Skipped local folder \"" + path + "\": more than " +
                             std::to_string(kTreeDepthLimit) + " levels deep");
            return false;
        }
        if (!visited_.insert({info.st_dev, info.st_ino}).second) {
            session_.Log.WriteLog("   ---> Skipped local folder \"" + path + "\": it was sent already");
            return false;
        }
        return true;
    }

    // False when the file failed: that ends the walk.
    bool sendFile(const std::string& startRemote, const std::string& remoteFolder, const std::string& path,
                  const std::string& name) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            session_.Log.WriteLog("   ---> Skipped \"" + path + "\": " +
                             (S_ISLNK(info.st_mode) ? "a local link" : "not a plain file"));
            return true;
        }
        const std::string remoteName = CasedName(session_, name);
        if (newOnly_ && isComplete(remoteName, path)) return true;
        session_.pump().processPass();
        session_.Log.WriteLog("   ---> " + platform::NowText() + ": Uploading " + startRemote + "/" + remoteFolder + "/" +
                         remoteName);
        session_.State.LastSuccess = true;
        bool sent = true;
        {
            Unwatch unwatch(session_);
            try {
                SendTransferType(session_);
                LogTransferMode(session_);
                Watch(session_);
                ftp().ExpectedSize = FoundFileSize(path, path);
                ftp().StoreFile(path, remoteName);
            } catch (const std::exception&) {
                sent = false;
            }
        }
        if (!sent) {
            session_.State.LastSuccess = false;
            return false;
        }
        session_.pump().processPass();
        return true;
    }

    // New-only: the remote copy is at least as long as the local file.
    bool isComplete(const std::string& remoteName, const std::string& path) {
        try {
            return RemoteFileSize(session_, remoteName) >= FoundFileSize(path, path);
        } catch (const std::exception& error) {
            session_.Log.WriteLog("   ---> " + platform::NowText() +
                             ": *** File Size Evalutaion error: " + LogText(error.what()));
            return false;
        }
    }

    FtpSession& session_;
    const std::string mask_;
    const bool newOnly_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    TreeFailures failures_{session_};
};

}  // namespace

bool UploadTree(FtpSession& session, const std::string& mask, const std::string& localFolder,
                const std::string& remoteFolder, bool newOnly) {
    TreeUpload upload(session, mask, newOnly);
    bool walked = upload.start(localFolder);
    if (walked) walked = upload.walk(session.FTP->RemoteCurrentDir(), localFolder, remoteFolder, 0);
    upload.settle();
    return walked && !upload.failed();
}

}  // namespace runner
