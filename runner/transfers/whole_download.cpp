#include "runner/transfers/whole_download.h"

#include "ftpclient/net/local_file.h"
#include "platform/exception.h"
#include "platform/file_protection.h"
#include "runner/local/file_copy.h"
#include "runner/local/partial_file.h"
#include "runner/run/ftp_session.h"
#include "runner/script/file_names.h"
#include "runner/transfers/transfer_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

namespace runner {

namespace {

[[noreturn]] void Fail(const std::string& target, const std::string& reason) {
    throw platform::EFCreateError("Cannot create file \"" + target + "\". " + reason);
}
[[noreturn]] void Fail(const std::string& target, int error) { Fail(target, std::strerror(error)); }

// The permission bits that a file replacing `path` keeps; none when nothing is there. What a
// download straight into `path` would refuse is refused with the same line in the log (a link,
// a folder, a device, pipe or socket), and so is a read-only file.
std::optional<unsigned> ReplaceableMode(FtpSession& session, const std::string& target, const std::string& path) {
    try {
        ftpclient::LocalFile::CheckWritable(path, true, false);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return std::nullopt;
            Fail(target, errno);
        }
        if (platform::IsReadOnlyFile(AT_FDCWD, path, info.st_mode)) Fail(target, EACCES);
        return info.st_mode & 0777;
    } catch (const platform::EStreamError& error) {
        session.Log.WriteLog(std::string("   ---> ") + error.what());
        throw;
    }
}

// Fetches `remote` into a new hidden file beside `path`, then `place` gives it its name and
// says so; the hidden file is removed when it did not, and when anything failed.
void FetchThenPlace(FtpSession& session, const std::string& remote, const std::string& target, const std::string& path,
                    std::optional<unsigned> mode, const std::function<bool(const std::string& part)>& place) {
    const std::size_t slash = path.rfind('/');
    if (path.size() - (slash == std::string::npos ? 0 : slash + 1) > NAME_MAX) Fail(target, ENAMETOOLONG);
    const std::string part = CreatePartialFileBeside(path, mode);
    bool placed = false;
    try {
        RetrieveRefusingLinks(session, &ftpclient::TNMFTP::RetrieveFile, remote, part);
        placed = place(part);
    } catch (...) {
        ::unlink(part.c_str());
        throw;
    }
    if (!placed) ::unlink(part.c_str());
}

}  // namespace

void DownloadReplacing(FtpSession& session, const std::string& remote, const std::string& target) {
    const std::string path = ToSystemPath(target);
    FetchThenPlace(session, remote, target, path, ReplaceableMode(session, target, path), [&](const std::string& part) {
        if (::rename(part.c_str(), path.c_str()) != 0) Fail(target, errno);
        return true;
    });
}

bool DownloadAsNew(FtpSession& session, const std::string& remote, const std::string& target) {
    const std::string path = ToSystemPath(target);
    bool placed = false;
    FetchThenPlace(session, remote, target, path, std::nullopt, [&](const std::string& part) {
        const std::error_code error = RenameNew(part, path);
        if (error && error != std::errc::file_exists) Fail(target, error.value());
        return placed = !error;
    });
    return placed;
}

std::string DownloadNumbered(FtpSession& session, const std::string& remote, const std::string& target,
                             const Renumber& renumber) {
    std::string name = target;
    FetchThenPlace(session, remote, target, ToSystemPath(target), std::nullopt, [&](const std::string& part) {
        for (;;) {
            const std::error_code error = RenameNew(part, ToSystemPath(name));
            if (!error) return true;
            if (error != std::errc::file_exists) Fail(name, error.value());
            name = renumber(name);
        }
    });
    return name;
}

}  // namespace runner
