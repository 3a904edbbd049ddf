// The tree download walks folder by folder: enter the local folder (creating it), enter the
// remote one, copy the selected files, then descend into each listed sub-folder.
// Listed names never leave the local target: unsafe names and local links are skipped, each
// sub-folder is created and entered one level at a time without following a link, and files
// are written without following one. Folders that loop are cut off by tree_loops.h's rules.
#include "runner/transfers/tree_download.h"

#include "ftpclient/listing/wildcard.h"
#include "platform/date_time.h"
#include "runner/local/local_files.h"
#include "runner/run/ftp_session.h"
#include "runner/run/log_text.h"
#include "runner/script/file_names.h"
#include "runner/script/script_error.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/transfer_setup.h"
#include "runner/transfers/tree_failures.h"
#include "runner/transfers/tree_loops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace runner {

namespace {

std::string CurrentDirectoryText() {
    char* text = getcwd(nullptr, 0);
    if (!text) return {};
    std::string result(text);
    free(text);
    return result;
}

ScriptError LocalFolderError(const char* verb, const std::string& folder) {
    return ScriptError(std::string("Cannot ") + verb + " local folder \"" + folder + "\": " + std::strerror(errno));
}

// The process's current directory, held open so that it can be entered again.
class SavedDirectory {
public:
    SavedDirectory() : fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), text_(CurrentDirectoryText()) {}
    ~SavedDirectory() {
        if (fd_ >= 0) close(fd_);
    }
    SavedDirectory(const SavedDirectory&) = delete;
    SavedDirectory& operator=(const SavedDirectory&) = delete;

    [[nodiscard]] bool enter() const { return fd_ >= 0 && fchdir(fd_) == 0; }
    const std::string& text() const { return text_; }

private:
    int fd_;
    std::string text_;
};

bool IsLocalLink(const std::string& name) {
    struct stat info {};
    return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A sub-folder named by the listing: created and entered as one level, never through a link.
// `shown` names it in the error.
void EnterListedFolder(const std::string& name, const std::string& shown) {
    if (mkdir(name.c_str(), 0777) != 0 && errno != EEXIST) throw LocalFolderError("make", shown);
    const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw LocalFolderError("enter", shown);
    const int entered = fchdir(fd);
    close(fd);
    if (entered != 0) throw LocalFolderError("enter", shown);
}

// The folder the script names, as written.
void EnterScriptFolder(const std::string& folder) {
    const std::string path = ToSystemPath(folder);
    mkdir(path.c_str(), 0777);
    if (chdir(path.c_str()) != 0) throw LocalFolderError("enter", folder);
}

class TreeDownload {
public:
    TreeDownload(FtpSession& session, std::string mask, bool newOnly)
        : session_(session), mask_(std::move(mask)), newOnly_(newOnly) {}

    // One call of the walk; `startRemote` is the current remote folder at its start. A folder
    // that cannot be entered, made or listed is logged and counted, and the walk goes on; false
    // only when the folders of the start could not be restored, so nothing can go on from there.
    bool walk(const std::string& startRemote, const std::string& remoteFolder, const std::string& localFolder,
              int depth) {
        const SavedDirectory startLocal;
        bool goOn = false;
        try {
            goOn = copyFolder(startLocal.text(), startRemote, remoteFolder, localFolder, depth);
        } catch (...) {
            (void)restore(startLocal, startRemote);
            throw;
        }
        return restore(startLocal, startRemote) && goOn;
    }

    // A walk in which any file or folder failed ends with LastSuccess false, whatever the last
    // file did.
    void settle() const { failures_.settle(); }
    bool failed() const { return failures_.failed(); }

private:
    ftpclient::TNMFTP& ftp() { return *session_.FTP; }

    [[nodiscard]] bool restore(const SavedDirectory& local, const std::string& remote) {
        bool restored = true;
        if (!local.enter()) {
            failures_.fail("Cannot return to local folder \"" + local.text() + "\"");
            restored = false;
        }
        return failures_.returnToRemote(remote) && restored;
    }

    bool copyFolder(const std::string& startLocal, const std::string& startRemote, const std::string& remoteFolder,
                    const std::string& localFolder, int depth) {
        session_.Log.WriteLog("   ---> Local Directory " + localFolder);
        if (depth == 0) {
            EnterScriptFolder(localFolder);
        } else {
            try {
                EnterListedFolder(localFolder, startLocal + "/" + localFolder);
            } catch (const ScriptError& error) {
                failures_.fail(error.what());
                return true;
            }
        }
        if (!failures_.enterRemote(startRemote, remoteFolder, depth)) return true;
        const std::string here = ftp().RemoteCurrentDir();
        if (!visited_.insert(here).second) {
            session_.Log.WriteLog("   ---> Skipped remote folder \"" + here + "\": it was copied already");
            return true;
        }
        // One listing gives both the files and the sub-folders.
        if (!ListRemoteOrEmpty(session_, "")) {
            failures_.fail("Cannot list remote folder \"" + here + "\"");
            return true;
        }
        const ftpclient::ListingResult folders = ftp();
        for (const ListedFile& file : folders.Files) {
            if (mask_.empty() || ftpclient::MatchesWildcard(file.name, mask_))
                copyFile(file, startLocal, startRemote, remoteFolder, localFolder);
        }
        for (std::size_t i = 0; i < folders.Dirs.size(); ++i) {
            const std::string& name = folders.Dirs[i].name;
            if (name == "." || name == ".." || !enters(folders, i, here, depth)) continue;
            if (!walk(here, name, name, depth + 1)) return false;
            session_.pump().processPass();
        }
        return true;
    }

    // Whether the walk goes into the listed sub-folder `index`; logs why not.
    bool enters(const ftpclient::ListingResult& folders, std::size_t index, const std::string& here, int depth) {
        const std::string& name = folders.Dirs[index].name;
        if (!AcceptListedName(session_, name)) return false;
        if (const auto target = ListedLinkTarget(folders, index);
            target && IsSameOrAbove(ResolveRemotePath(here, *target), here)) {
            session_.Log.WriteLog("   ---> Skipped remote link \"" + name + "\": it leads back up the tree");
            return false;
        }
        if (depth + 1 > kTreeDepthLimit) {
            session_.Log.WriteLog("   ---> Skipped remote folder \"" + name + "\": more than " +
                             std::to_string(kTreeDepthLimit) + " levels deep");
            return false;
        }
        if (IsLocalLink(name)) {
            session_.Log.WriteLog("   ---> Skipped local link \"" + name + "\"");
            return false;
        }
        return true;
    }

    void copyFile(const ListedFile& file, const std::string& startLocal, const std::string& startRemote,
                  const std::string& remoteFolder, const std::string& localFolder) {
        if (!AcceptListedName(session_, file.name)) return;
        if (IsLocalLink(file.name)) {
            session_.Log.WriteLog("   ---> Skipped local link \"" + file.name + "\"");
            return;
        }
        if (newOnly_ && isComplete(file)) return;
        session_.pump().processPass();
        session_.Log.WriteLog("   ---> " + platform::NowText() + ": Downloading " + startRemote + "/" + remoteFolder + "/" +
                         file.name + "  " + startLocal + "/" + localFolder + "/" + file.name);
        session_.State.LastSuccess = true;
        {
            Unwatch unwatch(session_);
            try {
                ftp().ExpectedSize = ListedSize(file);
                SendTransferType(session_);
                LogTransferMode(session_);
                Watch(session_);
                RetrieveRefusingLinks(session_, &ftpclient::TNMFTP::RetrieveFile, file.name, file.name);
            } catch (const std::exception&) {
                session_.State.LastSuccess = false;
                failures_.count();
            }
        }
        session_.pump().processPass();
    }

    // New-only: the local copy is at least as long as the listed file.
    bool isComplete(const ListedFile& file) {
        try {
            return LocalFileSize(file.name) >= ListedSize(file);
        } catch (const std::exception& error) {
            session_.Log.WriteLog("   ---> " + platform::NowText() +
                             ": *** Remote Size Evalutaion error: " + LogText(error.what()));
            return false;
        }
    }

    FtpSession& session_;
    const std::string mask_;
    const bool newOnly_;
    std::set<std::string> visited_;
    TreeFailures failures_{session_};
};

}  // namespace

bool DownloadTree(FtpSession& session, const std::string& mask, const std::string& remoteFolder,
                  const std::string& localFolder, bool newOnly) {
    TreeDownload download(session, mask, newOnly);
    bool walked = false;
    try {
        walked = download.walk(session.FTP->RemoteCurrentDir(), remoteFolder, localFolder, 0);
    } catch (...) {
        session.State.LastSuccess = false;
        throw;
    }
    download.settle();
    return walked && !download.failed();
}

}  // namespace runner
