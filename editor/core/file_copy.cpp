/*
 * Copies a regular file block by block into a temporary file beside the target, then syncs it,
 * closes it and renames it over the target. Execute checks the stored names and hands them to
 * DoCopy, which shows the specific error itself and returns false, after which Execute adds its
 * general message. The early returns in DoCopy need no cleanup code, because small guard objects
 * close the descriptors and delete an unfinished temporary file. Progress is queued on the event
 * pump instead of calling the handler directly.
 */
#include "editor/core/file_copy.h"

#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace editor {

namespace {

// An open descriptor that closes itself; the temporary copy is removed unless kept.
struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

// An empty path means there is nothing to delete. DoCopy sets `kept` only after the rename, when
// the temporary name no longer exists.
struct TemporaryCopy {
    std::string path;
    bool kept = false;
    ~TemporaryCopy() {
        if (!path.empty() && !kept) ::unlink(path.c_str());
    }
};

// Returns 0 at the end of the file and -1 on a real error; a read interrupted by a signal is
// simply repeated.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Writes all bytes unless the disk refuses; the count actually stored.
ssize_t WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        // Bytes stored before the error are reported as a short count, which DoCopy detects by
        // comparing it with what was read. Only a failure on the very first write gives -1.
        if (put < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        if (put == 0) break;
        done += static_cast<std::size_t>(put);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

TFileCopy::TFileCopy(FileCopyPrompts prompts, platform::EventPump& pump)
    : prompts_(std::move(prompts)), pump_(pump), progress_(std::make_shared<ProgressHandler>()) {}

TFileCopy::~TFileCopy() = default;

void TFileCopy::SetSourceFile(const std::string& value) {
    if (value != sourceFile_) sourceFile_ = value;
}
void TFileCopy::SetTargetFile(const std::string& value) {
    if (value != targetFile_) targetFile_ = value;
}
void TFileCopy::SetShowOverwrite(bool value) { showOverwrite_ = value; }

void TFileCopy::SetOnProgress(ProgressHandler handler) { *progress_ = std::move(handler); }

void TFileCopy::postProgress(int readProgress, int writeProgress) {
    // The queued call holds only a weak reference, so it does not keep the handler alive after the
    // component is destroyed. SetOnProgress changes the shared object in place, so calls already
    // queued reach the new handler.
    pump_.post([target = std::weak_ptr<ProgressHandler>(progress_), readProgress, writeProgress] {
        if (auto handler = target.lock(); handler && *handler) (*handler)(readProgress, writeProgress);
    });
}

void TFileCopy::fail(const std::string& text) {
    if (prompts_.showError) prompts_.showError(text);
}

bool TFileCopy::Execute() {
    auto show = [this](const std::string& text) {
        if (prompts_.showMessage) prompts_.showMessage(text);
    };
    if (sourceFile_.empty()) {
        show("I can't copy\rSource File name missing");
    } else if (targetFile_.empty()) {
        show("I can't copy\rTarget File name missing");
    } else if (!DoCopy(sourceFile_, targetFile_)) {
        show("Execution failed");
    } else {
        return true;
    }
    return false;
}

bool TFileCopy::DoCopy(const std::string& source, const std::string& target) {
    // Compares the names as text only; two spellings of one file are caught further down by device
    // and inode.
    if (source == target) {
        fail("Error !!!\rCan't copy the file on itself");
        return false;
    }
    OpenFile in;
    in.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat sourceInfo {};
    // The check uses the open descriptor, so it describes the very file that will be read. Folders
    // and devices are refused here.
    if (in.fd < 0 || ::fstat(in.fd, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        fail(source + " missing or damaged");
        return false;
    }
    const std::int64_t size = sourceInfo.st_size;
    // The share of 100 that one full block stands for; an empty file is one (empty) block.
    const double step = size > 0 ? 100.0 / (static_cast<double>(size) / BlockSize) : 100.0;
    double readProgress = 0;
    double writeProgress = 0;
    int lastWrite = 0;

    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0) {
        // Without an askOverwrite prompt the answer counts as No, and an existing target is kept.
        bool yes = prompts_.askOverwrite &&
                   prompts_.askOverwrite("The file " + target + "\r" + " already exists. Overwrite ?");
        if (!yes) return false;
        // The same file under another name: replacing it would read what is being written.
        if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) {
            fail("Error on creating " + target);
            return false;
        }
    }

    TemporaryCopy temporary;
    OpenFile out;
    out.fd = platform::CreateTemporaryBeside(target, temporary.path);
    if (out.fd < 0 || ::fchmod(out.fd, sourceInfo.st_mode & 0777) != 0) {
        // No file was created, so the guard must not try to delete one. When only fchmod failed,
        // the path stays set and the guard removes the file.
        if (out.fd < 0) temporary.path.clear();
        fail("Error on creating " + target);
        return false;
    }

    const std::string writeError = "Error writing \r" + target + "\r" + "Copy failed.";
    std::vector<char> buffer(BlockSize);
    for (;;) {
        ssize_t got = ReadSome(in.fd, buffer.data(), buffer.size());
        if (got < 0) {
            fail("Error reading \r" + source + "\r" + "Copy failed.");
            return false;
        }
        // For 40000 bytes the step is 40.96, and the three data blocks bring the sum to 40, 81 and
        // 122 after truncation. Handlers must therefore accept values above 100 before the closing
        // 100/100.
        readProgress += step;
        postProgress(static_cast<std::uint16_t>(static_cast<std::int64_t>(readProgress)), lastWrite);
        ssize_t put = got > 0 ? WriteAll(out.fd, buffer.data(), static_cast<std::size_t>(got)) : 0;
        if (put < 0) {
            fail(writeError);
            return false;
        }
        writeProgress += step;
        lastWrite = static_cast<int>(static_cast<std::int64_t>(writeProgress));
        postProgress(static_cast<std::uint16_t>(static_cast<std::int64_t>(readProgress)), lastWrite);
        // The end is tested after the progress posts, so an empty file still reports its single
        // step of 100.
        if (got == 0) break;
        if (put < got) {  // the disk is full: a short copy is no copy
            fail(writeError);
            return false;
        }
    }
    // On disk before it takes the target's name, so a crash leaves the old file or the new one.
    int closed = ::fsync(out.fd) == 0 ? ::close(out.fd) : (::close(out.fd), -1);
    out.fd = -1;
    if (closed != 0 || ::rename(temporary.path.c_str(), target.c_str()) != 0) {
        fail(writeError);
        return false;
    }
    temporary.kept = true;
    postProgress(100, 100);
    return true;
}

}  // namespace editor
