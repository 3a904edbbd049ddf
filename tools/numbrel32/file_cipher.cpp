/*
 * Encrypts and decrypts a file as a stream, through buffers of about 64 KiB however long the file
 * is. InputFile hands out full pieces, the password with the header's salt and limits yields the
 * key, and each piece is sealed or opened in turn and passed to PendingOutput. The order matters:
 * salt and limits are set or checked before the key is derived, and the temporary file is made
 * only after that. A failure throws ToolError, and unwinding removes the temporary file unless
 * Commit has renamed it.
 */
#include "file_cipher.h"
#include "signal_cleanup.h"

#include "platform/file_protection.h"
#include "platform/regular_file.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace numbrel32 {

namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kSealedPiece = kPiece + crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr char kMagic[8] = {'N', 'U', 'M', 'B', 'R', 'E', 'L', '1'};
constexpr std::size_t kHeaderSize = 8 + 4 + 8 + 8 + crypto_pwhash_SALTBYTES + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// The code below addresses the fields by literal offsets 8, 12, 20, 28 and 44; 44 + 24 gives 68,
// so a library with other sizes stops the build here.
static_assert(kHeaderSize == 68);
// Bounds for the limits a header may ask for, so a planted header cannot exhaust the machine.
constexpr std::uint64_t kMaxOpsLimit = crypto_pwhash_OPSLIMIT_SENSITIVE;
constexpr std::uint64_t kMaxMemLimit = crypto_pwhash_MEMLIMIT_SENSITIVE;

using Header = std::array<unsigned char, kHeaderSize>;
using Key = std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES>;

[[noreturn]] void FileFailure(const std::string& path) {
    throw ToolError(kFileError, path + ": " + std::strerror(errno));
}

class InputFile {
public:
    explicit InputFile(const std::string& path) : path_(path) {
        // Without waiting: a named pipe is refused, not read until a writer comes.
        struct stat info{};
        std::error_code error;
        fd_ = platform::OpenRegularFile(AT_FDCWD, path.c_str(), 0, info, error);
        if (error == std::errc::not_supported || error == std::errc::is_a_directory)
            throw ToolError(kFileError, path + ": not a file");
        if (fd_ < 0) throw ToolError(kFileError, path + ": " + error.message());
        mode_ = info.st_mode & 0777;  // permission bits only, never set-id bits
    }
    ~InputFile() { close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Fills the buffer unless the file ends first; the count read.
    std::size_t Read(unsigned char* data, std::size_t size) {
        // A single read may return less than asked, so this loops until the buffer is full. A
        // count below size therefore means the end of the file, which both piece loops rely on to
        // find the last piece.
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = read(fd_, data + done, size - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) FileFailure(path_);
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }
    mode_t mode() const { return mode_; }

private:
    std::string path_;
    int fd_ = -1;
    mode_t mode_ = 0600;
};

// A temporary file beside the output that becomes the output only on Commit, keeping the mode
// of the file it replaces. An output reached through a link is written where the link leads. A
// read-only output, a folder, device, pipe or socket is refused before anything is written.
class PendingOutput {
public:
    PendingOutput(const std::string& path, mode_t mode) : path_(platform::PathBehindLinks(path)) {
        const platform::ReplacedFile replaced = platform::CheckReplaceable(AT_FDCWD, path_);
        if (replaced.error) throw ToolError(kFileError, path + ": " + platform::FileErrorReason(replaced.error));
        const std::size_t slash = path_.rfind('/');
        // The same folder keeps the rename in Commit within one file system. For "out/a.bin" the
        // template is "out/.numbrel32-XXXXXX"; without a slash it lies in the working folder.
        temporary_ = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + ".numbrel32-XXXXXX";
        {
            // Held from creation until the path is recorded; a signal between the two would leave
            // a file the handler knows nothing of.
            const HeldSignals held;
            fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
            if (fd_ < 0) FileFailure(path);
            SetTemporaryPath(temporary_);
        }
        // mkostemp creates the file for its owner only; now it gets the mode of the file it
        // replaces or, for a new output, the mode passed in.
        if (fchmod(fd_, replaced.mode.value_or(mode)) == 0) return;
        const int error = errno;
        // The destructor does not run when a constructor throws, so the file is removed here, with
        // errno kept for the message because close and unlink may change it.
        Discard();
        errno = error;
        Fail();
    }
    ~PendingOutput() {
        if (!committed_) Discard();
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    void Write(const unsigned char* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t written = write(fd_, data + done, size - done);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) Fail();
            done += static_cast<std::size_t>(written);
        }
    }
    void Commit() {
        // The data must reach the disk before the rename, or a system crash could leave the
        // output's name on incomplete contents.
        if (fsync(fd_) != 0) Fail();
        const int fd = fd_;
        // Cleared before the close, so that Discard does not close the descriptor a second time if
        // close reports an error.
        fd_ = -1;
        if (close(fd) != 0) Fail();
        // A signal acts either before the rename, and removes the temporary file, or after the
        // path is cleared, and removes nothing.
        const HeldSignals held;
        if (rename(temporary_.c_str(), path_.c_str()) != 0) Fail();
        SetTemporaryPath("");
        committed_ = true;
    }

private:
    [[noreturn]] void Fail() { FileFailure(path_); }
    void Discard() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        const HeldSignals held;
        unlink(temporary_.c_str());
        SetTemporaryPath("");
    }

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// Lowest byte first whatever the machine's own byte order: 258 in 4 bytes becomes 2, 1, 0, 0.
// GetNumber starts at the highest byte and gets 258 back as (1 << 8) | 2.
void PutNumber(unsigned char* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetNumber(const unsigned char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

class DerivedKey {
public:
    // Takes algorithm, limits and salt from the header, so that decrypting repeats the derivation
    // done when encrypting. A header read from a file must pass CheckHeader first, as its limits
    // decide how much time and memory this takes.
    DerivedKey(std::string_view password, const Header& header) {
        const std::uint64_t operations = GetNumber(&header[12], 8);
        const std::uint64_t memory = GetNumber(&header[20], 8);
        if (crypto_pwhash(key_.data(), key_.size(), password.data(), password.size(), &header[28], operations,
                          static_cast<std::size_t>(memory), static_cast<int>(GetNumber(&header[8], 4))) != 0)
            throw ToolError(kFileError, "not enough memory to derive the key");
    }
    ~DerivedKey() { sodium_memzero(key_.data(), key_.size()); }
    DerivedKey(const DerivedKey&) = delete;
    DerivedKey& operator=(const DerivedKey&) = delete;
    const unsigned char* data() const { return key_.data(); }

private:
    Key key_{};
};

// A short file or a wrong magic means it is not ours; the right magic with an unknown algorithm or
// limits out of range means it is damaged. Both ends of each range are allowed. A changed salt
// passes here and shows up only when the first piece is opened.
void CheckHeader(const Header& header, std::size_t got) {
    if (got != header.size() || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        throw ToolError(kNotEncrypted, "not a file encrypted by numbrel32");
    const std::uint64_t operations = GetNumber(&header[12], 8);
    const std::uint64_t memory = GetNumber(&header[20], 8);
    if (GetNumber(&header[8], 4) != crypto_pwhash_ALG_ARGON2ID13 || operations < crypto_pwhash_OPSLIMIT_MIN ||
        operations > kMaxOpsLimit || memory < crypto_pwhash_MEMLIMIT_MIN || memory > kMaxMemLimit)
        throw ToolError(kNotAuthentic, "the file was changed or damaged (its header is not valid)");
}

}  // namespace

void EncryptFile(const std::string& input, const std::string& output, std::string_view password) {
    InputFile source(input);
    Header header{};
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    PutNumber(&header[8], crypto_pwhash_ALG_ARGON2ID13, 4);
    PutNumber(&header[12], crypto_pwhash_OPSLIMIT_INTERACTIVE, 8);
    PutNumber(&header[20], crypto_pwhash_MEMLIMIT_INTERACTIVE, 8);
    randombytes_buf(&header[28], crypto_pwhash_SALTBYTES);
    const DerivedKey key(password, header);
    crypto_secretstream_xchacha20poly1305_state state;
    // Fills in the last 24 bytes of the header, so it must run before the header is written and
    // authenticated.
    crypto_secretstream_xchacha20poly1305_init_push(&state, &header[44], key.data());

    PendingOutput target(output, source.mode());
    target.Write(header.data(), header.size());
    std::vector<unsigned char> piece(kPiece), next(kPiece), sealed(kSealedPiece);
    std::size_t size = source.Read(piece.data(), kPiece);
    for (bool first = true;; first = false) {
        // Reads one piece ahead, because the final tag must be chosen when a piece is sealed. With
        // 65536 bytes the read ahead returns 0 and the only piece is final; an empty file still
        // gets one sealed piece of 17 bytes, 85 bytes in all.
        const std::size_t nextSize = size == kPiece ? source.Read(next.data(), kPiece) : 0;
        const bool last = nextSize == 0;
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, sealed.data(), &sealedSize, piece.data(), size, first ? header.data() : nullptr,
            first ? header.size() : 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        target.Write(sealed.data(), sealedSize);
        if (last) break;
        piece.swap(next);
        size = nextSize;
    }
    sodium_memzero(&state, sizeof state);
    target.Commit();
}

void DecryptFile(const std::string& input, const std::string& output, std::string_view password) {
    InputFile source(input);
    Header header{};
    // The read fills the header before CheckHeader looks at it, as arguments are evaluated before
    // the call.
    CheckHeader(header, source.Read(header.data(), header.size()));
    const DerivedKey key(password, header);
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, &header[44], key.data()) != 0)
        throw ToolError(kNotAuthentic, "the file was changed or damaged");

    PendingOutput target(output, source.mode());
    std::vector<unsigned char> sealed(kSealedPiece), piece(kPiece);
    for (bool first = true;; first = false) {
        const std::size_t size = source.Read(sealed.data(), kSealedPiece);
        unsigned long long pieceSize = 0;
        unsigned char tag = 0;
        // Fewer than 17 bytes cannot be a sealed piece. This also catches a file cut exactly
        // between two pieces, where the read returns 0 before a final tag was seen.
        if (size < crypto_secretstream_xchacha20poly1305_ABYTES ||
            crypto_secretstream_xchacha20poly1305_pull(&state, piece.data(), &pieceSize, &tag, sealed.data(), size,
                                                       first ? header.data() : nullptr, first ? header.size() : 0) != 0)
            throw ToolError(kNotAuthentic, "wrong key, or the file was changed or damaged");
        // Each piece is authentic by itself, but the file may still prove cut later, so the text
        // stays in the temporary file until the final tag.
        target.Write(piece.data(), pieceSize);
        const bool last = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        const bool cut = !last && size < kSealedPiece;
        // Only a full-sized last piece needs the extra read; after a shorter one the file has
        // already ended. Bytes added behind a short last piece land in the same read and make the
        // pull fail.
        const bool trailing = last && size == kSealedPiece && source.Read(sealed.data(), 1) != 0;
        if (cut || trailing) throw ToolError(kNotAuthentic, "the file was changed or damaged (its length is wrong)");
        if (last) break;
    }
    sodium_memzero(&state, sizeof state);
    target.Commit();
}

}  // namespace numbrel32
