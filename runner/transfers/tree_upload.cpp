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
#include "runner/transfers/tree_loops.h"

#include <sys/stat.h>

#include <set>
#include <utility>

namespace runner {

namespace {

class TreeUpload {
public:
    TreeUpload(FtpSession& session, std::string mask, bool newOnly)
        : session_(session), mask_(std::move(mask)), newOnly_(newOnly) {}

    // One call of the walk; `startRemote` is the current remote folder at its start.
    bool walk(const std::string& startRemote, const std::string& localFolder, const std::string& remoteFolder,
              int depth) {
        bool result = false;
        try {
            result = sendFolder(startRemote, localFolder, remoteFolder, depth);
        } catch (...) {
            (void)restore(startRemote);
            throw;
        }
        return restore(startRemote) && result;
    }

    // Was a file left out because the forced case gives it the name of another?
    bool sharedTarget() const { return sharedTarget_; }

    // The top folder counts as walked.
    void remember(const std::string& localFolder) {
        struct stat info {};
        if (stat(localFolder.c_str(), &info) == 0) visited_.insert({info.st_dev, info.st_ino});
    }

private:
    ftpclient::TNMFTP& ftp() { return *session_.FTP; }

    [[nodiscard]] bool restore(const std::string& remote) {
        try {
            ftp().ChangeRemoteDir(remote);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    bool sendFolder(const std::string& startRemote, const std::string& localFolder, const std::string& remoteFolder,
                    int depth) {
        session_.Log.WriteLog("   ---> Remote Directory " + remoteFolder);
        try {
            ftp().MakeRemoteDir(remoteFolder);
        } catch (const std::exception&) {
            // it may exist already
        }
        try {
            ftp().ChangeRemoteDir(remoteFolder);
        } catch (const std::exception&) {
            return false;
        }
        SetTargets targets;
        for (const LocalEntry& entry : FindLocalEntriesQuietly(JoinLocalPath(localFolder, mask_))) {
            if (entry.folder) continue;
            const std::string remote = remoteFolder + "/" + CasedName(session_, entry.name);
            if (!targets.Claim(session_.Log, JoinLocalPath(localFolder, entry.name), remote)) {
                sharedTarget_ = true;
                continue;
            }
            if (!sendFile(startRemote, remoteFolder, JoinLocalPath(localFolder, entry.name), entry.name)) return false;
        }
        std::string here;
        for (const LocalEntry& entry : FindLocalEntriesQuietly(JoinLocalPath(localFolder, "*.*"))) {
            const std::string path = JoinLocalPath(localFolder, entry.name);
            if (entry.name == "." || entry.name == ".." || !entry.folder || !enters(path, entry, depth)) continue;
            if (here.empty()) here = ftp().RemoteCurrentDir();
            if (!walk(here, path, entry.name, depth + 1)) return false;
            session_.pump().processPass();
        }
        return true;
    }

    // Only a plain folder is walked: no link, no hidden or read-only folder, none seen before.
    bool enters(const std::string& path, const LocalEntry& entry, int depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            session_.Log.WriteLog("   ---> Skipped local link \"" + path + "\"");
            return false;
        }
        if (entry.hidden() || IsReadOnlyLocalFile(path, info.st_mode)) return false;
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
                ftp().ExpectedSize = LocalFileSize(path);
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
            return RemoteFileSize(session_, remoteName) >= LocalFileSize(path);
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
    bool sharedTarget_ = false;
};

}  // namespace

bool UploadTree(FtpSession& session, const std::string& mask, const std::string& localFolder,
                const std::string& remoteFolder, bool newOnly) {
    TreeUpload upload(session, mask, newOnly);
    upload.remember(localFolder);
    const bool walked = upload.walk(session.FTP->RemoteCurrentDir(), localFolder, remoteFolder, 0);
    if (upload.sharedTarget()) session.State.LastSuccess = false;
    return walked && !upload.sharedTarget();
}

}  // namespace runner
