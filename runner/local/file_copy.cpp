/*
 * Copies files through open descriptors and reports failures as error codes. Single-file copies
 * share WriteCopy, which writes the bytes, then sets mode and times, then closes; a new file is
 * created under its final name, while a replacement is written to a temporary file and renamed. A
 * folder copy recurses through CopyTree, CopyEntries and CopyEntry, working relative to open
 * folder descriptors. Renaming tries up to three methods, from the system's no-replace rename down
 * to a check followed by a plain rename.
 */
#include "runner/local/file_copy.h"

#include "platform/file_protection.h"
#include "platform/regular_file.h"
#include "platform/temporary_file.h"
#include "runner/script/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace runner {

namespace {

// Each level of a folder copy holds three descriptors.
constexpr int kMaxFolderDepth = 100;

std::error_code LastError() { return {errno, std::generic_category()}; }

// Owns one descriptor and closes it once; a negative number stands for none. It cannot be copied,
// as two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, reporting a late write failure.
    std::error_code finish() {
        const int fd = fd_;
        // Given up before the close, so the destructor does not close the number again, even when
        // the close fails.
        fd_ = -1;
        return close(fd) == 0 ? std::error_code() : LastError();
    }

private:
    int fd_;
};

std::error_code CopyBytes(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got == 0) return {};
        if (got < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // A write may take only part of the buffer: after 40000 of 65536 bytes, the next one
        // starts at 40000 with 25536 left.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return LastError();
            }
            done += put;
        }
    }
}

// The source's times; its permission bits unless `mode` gives others.
std::error_code CopyModeAndTimes(int to, const struct stat& info, std::optional<unsigned> mode = std::nullopt) {
    if (fchmod(to, mode.value_or(info.st_mode & 0777)) != 0) return LastError();
    // Set after the contents, as a later write would move the modification time again.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return futimens(to, times) == 0 ? std::error_code() : LastError();
}

std::error_code WriteCopy(int from, const struct stat& info, Descriptor& to, std::optional<unsigned> mode = std::nullopt) {
    if (auto error = CopyBytes(from, to.get())) return error;
    if (auto error = CopyModeAndTimes(to.get(), info, mode)) return error;
    return to.finish();
}

// An ordinary file to copy from, opened read only (never blocking on a pipe).
std::error_code OpenSource(int folder, const std::string& name, int extraFlags, Descriptor& file, struct stat& info) {
    std::error_code error;
    file.reset(platform::OpenRegularFile(folder, name.c_str(), extraFlags, info, error));
    return error;
}

// A new file `name` in `folder`; a link already there counts as a taken name.
std::error_code CopyOpenFileNew(int from, const struct stat& info, int folder, const std::string& name) {
    // O_EXCL makes the check for a free name and the creation one step; mode 0600 keeps others out
    // until WriteCopy sets the source's bits.
    Descriptor to(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!to.valid()) return LastError();
    const std::error_code error = WriteCopy(from, info, to);
    // This call created the file, so removing a half-written copy cannot cost an entry that was
    // there before.
    if (error) unlinkat(folder, name.c_str(), 0);
    return error;
}

std::error_code CopyLink(int from, const std::string& name, int to) {
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlinkat(from, name.c_str(), target.data(), target.size() - 1);
    if (length < 0) return LastError();
    // readlinkat does not end the text itself; one byte of the buffer was kept back for this.
    target[static_cast<std::size_t>(length)] = '\0';
    return symlinkat(target.data(), to, name.c_str()) == 0 ? std::error_code() : LastError();
}

std::error_code CopyTree(int from, const struct stat& info, int parent, const std::string& name, int depth);

std::error_code CopyEntry(int from, const std::string& name, int to, int depth) {
    struct stat info{};
    // Looks at the entry itself, so a link is copied as a link and not followed out of the tree.
    if (fstatat(from, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
    if (S_ISLNK(info.st_mode)) return CopyLink(from, name, to);
    if (S_ISDIR(info.st_mode)) {
        Descriptor folder(openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid()) return LastError();
        return CopyTree(folder.get(), info, to, name, depth + 1);
    }
    Descriptor file;
    struct stat opened{};
    if (auto error = OpenSource(from, name, O_NOFOLLOW, file, opened)) return error;
    return CopyOpenFileNew(file.get(), opened, to, name);
}

// Copies what it can; the first failure is the result.
std::error_code CopyEntries(int from, int to, int depth) {
    // closedir also closes the descriptor its stream was made from, while `from` is still needed
    // for each entry and belongs to the caller; so the stream gets a duplicate.
    const int listing = fcntl(from, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return LastError();
    std::unique_ptr<DIR, int (*)(DIR*)> folder(fdopendir(listing), closedir);
    if (!folder) {
        close(listing);
        return LastError();
    }
    std::error_code first;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::error_code error = CopyEntry(from, name, to, depth);
        if (error && !first) first = error;
    }
    return first;
}

// The new folder is its owner's alone until its contents are there.
std::error_code CopyTree(int from, const struct stat& info, int parent, const std::string& name, int depth) {
    // The top folder is depth 0 and depth 100 still passes, so up to 101 nested levels can be open
    // at once, about 303 descriptors.
    if (depth > kMaxFolderDepth) return std::make_error_code(std::errc::filename_too_long);
    // Fails on a taken name, so the copy is not merged into an existing folder.
    if (mkdirat(parent, name.c_str(), 0700) != 0) return LastError();
    Descriptor to(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!to.valid()) return LastError();
    std::error_code error = CopyEntries(from, to.get(), depth);
    // Comes after the contents: adding entries moves the folder's modification time, and a source
    // mode without write permission could keep them from being created. It runs even when an entry
    // failed, but that earlier error stays the result.
    if (const std::error_code modeError = CopyModeAndTimes(to.get(), info); !error) error = modeError;
    return error;
}

// The absolute path with links and dot parts resolved; empty when that fails, as for a path that
// does not exist.
std::string RealPath(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// Whole path parts count: "/a/bc" does not lie inside "/a/b", but "/a/b/c" and "/a/b" itself do.
// Both paths must be resolved first.
bool LiesInside(const std::string& path, const std::string& folder) {
    return path == folder || folder == "/" || path.starts_with(folder + "/");
}

}  // namespace

std::error_code CopyFileNew(const std::string& source, const std::string& target) {
    Descriptor file;
    struct stat info{};
    if (auto error = OpenSource(AT_FDCWD, source, 0, file, info)) return error;
    return CopyOpenFileNew(file.get(), info, AT_FDCWD, target);
}

std::error_code CopyFileReplacing(const std::string& source, const std::string& target, std::string& refused) {
    Descriptor file;
    struct stat info{};
    if (auto error = OpenSource(AT_FDCWD, source, 0, file, info)) {
        if (error == std::errc::not_supported) refused = source;
        return error;
    }
    // Links are resolved first, because rename would replace the link itself rather than the file
    // it leads to.
    const std::string destination = platform::PathBehindLinks(target);
    struct stat existing{};
    // Device and inode numbers tell the same file under another name, hard links included, which
    // comparing paths would miss.
    if (stat(destination.c_str(), &existing) == 0 && existing.st_dev == info.st_dev && existing.st_ino == info.st_ino)
        return std::make_error_code(std::errc::invalid_argument);
    const platform::ReplacedFile replaced = platform::CheckReplaceable(AT_FDCWD, destination);
    if (replaced.error) {
        refused = target;
        return replaced.error;
    }

    std::string temporary;
    // The temporary file lies beside the destination, since rename does not work across file
    // systems.
    Descriptor to(platform::CreateTemporaryBeside(destination, temporary));
    if (!to.valid()) return LastError();
    std::error_code error = WriteCopy(file.get(), info, to, replaced.mode);
    // The rename swaps the files in one step, so the name leads to the old file or to the complete
    // new one.
    if (!error && rename(temporary.c_str(), destination.c_str()) != 0) error = LastError();
    if (error) unlink(temporary.c_str());
    return error;
}

std::error_code CopyFolderNew(const std::string& source, const std::string& target) {
    Descriptor folder(open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return LastError();
    struct stat info{};
    if (fstat(folder.get(), &info) != 0) return LastError();
    // A new target cannot be resolved yet, so its parent is tested instead.
    const std::string parent = ExtractFilePath(target);
    const std::string sourcePath = RealPath(source), parentPath = RealPath(parent.empty() ? "." : parent);
    if (sourcePath.empty() || parentPath.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    // A copy placed within its own source would meet itself in the listing and go on copying its
    // own copy.
    if (LiesInside(parentPath, sourcePath)) return std::make_error_code(std::errc::invalid_argument);
    return CopyTree(folder.get(), info, AT_FDCWD, target, 0);
}

std::error_code RenameNew(const std::string& source, const std::string& target) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    // Only these two errors lead on to the other methods; another one, a taken name included, is
    // final.
    if (errno != EINVAL && errno != ENOSYS) return LastError();
    // A file system without the no-replace rename: a new link fails on a taken name just as well.
    if (link(source.c_str(), target.c_str()) == 0) {
        if (unlink(source.c_str()) == 0) return {};
        const std::error_code error = LastError();
        // The source name could not be removed, so the new link is taken back and the file does
        // not end up under both names.
        unlink(target.c_str());
        return error;
    }
    if (errno == EEXIST) return std::make_error_code(std::errc::file_exists);
    // Nor hard links (a folder, some file systems).
    struct stat existing{};
    // lstat also finds a link that leads nowhere, which the plain rename below would replace.
    if (lstat(target.c_str(), &existing) == 0) return std::make_error_code(std::errc::file_exists);
    return rename(source.c_str(), target.c_str()) == 0 ? std::error_code() : LastError();
}

}  // namespace runner
