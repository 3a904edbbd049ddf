#include "runner/zip/zip_unpacking.h"

#include "platform/file_descriptor.h"
#include "platform/file_protection.h"
#include "platform/regular_file.h"

#include "runner/script/file_names.h"
#include "runner/zip/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

namespace runner {

namespace {

EZipError SystemError(const std::string& what) { return EZipError(what + ": " + std::strerror(errno)); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Any other ":" is part of an ordinary Linux name ("5:00 report.txt").
bool StartsWithDrive(const std::string& name) { return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':'; }

bool ClimbsOrIsAbsolute(const std::string& name) {
    if (name.empty() || IsPathSeparator(name.front()) || StartsWithDrive(name)) return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool IsLinkEntry(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool MadeOnDosOrWindows(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = ZIP_OPSYS_DOS;
    zip_uint32_t attributes = 0;
    static_cast<void>(zip_file_get_external_attributes(zip, index, 0, &system, &attributes));
    return system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT;
}

// The entry's name as its maker meant it. DOS and Windows tools wrote their code page, which
// libzip reads as CP437 unless the UTF-8 flag is set or the name is valid UTF-8; Unix and the
// other systems wrote the file system's own bytes, which a Linux name keeps (a Latin-1 "\xE9"
// stays "\xE9"), and a name with the UTF-8 flag is UTF-8 either way.
std::string StoredName(const ZipArchive& zip, zip_uint64_t index) {
    const zip_flags_t encoding = MadeOnDosOrWindows(zip.get(), index) ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_RAW;
    const char* name = zip_get_name(zip.get(), index, encoding);
    if (!name) throw zip.LastError();
    return name;
}

// The stored name of the entry written under each name so far. Linux compares names byte for
// byte, so only equal bytes are one file.
using WrittenNames = std::map<std::string, std::string>;

// Why the entry is not written, or nullopt when it may be; `keptMode` is then the mode of the
// file it replaces.
std::optional<std::string> SkipReason(zip_t* zip, zip_uint64_t index, const std::string& stored,
                                      const std::string& name, int folder, const WrittenNames& written,
                                      std::optional<unsigned>& keptMode) {
    if (IsLinkEntry(zip, index)) return "the entry is a link";
    if (ClimbsOrIsAbsolute(stored)) return "its stored name leads outside the folder";
    if (name.empty() || name == "." || name == "..") return "it has no file name";
    if (auto earlier = written.find(name); earlier != written.end())
        return name + " was already written from " + earlier->second;
    struct stat info{};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) return "a link stands in its place";
        if (S_ISDIR(info.st_mode)) return "a folder stands in its place";
    }
    const platform::ReplacedFile replaced = platform::CheckReplaceable(folder, name);
    if (replaced.error) return platform::FileErrorReason(replaced.error);
    keptMode = replaced.mode;
    return std::nullopt;
}

// A new file in `folder` that no one else has opened.
std::pair<std::string, int> CreateTemporary(int folder) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = ".halcrest-unzip-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return {name, fd};
        if (errno != EEXIST) throw SystemError("Cannot create a file in the destination folder");
    }
    throw EZipError("Cannot create a file in the destination folder");
}

// Traditional encryption checks a password against one byte, so about one wrong password in 256
// gets past the check and only garbles the data: that is still a wrong password to the user.
std::string ReadErrorText(zip_file_t* entry, bool encrypted) {
    const int code = zip_error_code_zip(zip_file_get_error(entry));
    if (encrypted && (code == ZIP_ER_ZLIB || code == ZIP_ER_CRC)) {
        zip_error_t wrong;
        zip_error_init_with_code(&wrong, ZIP_ER_WRONGPASSWD);
        std::string text = zip_error_strerror(&wrong);
        zip_error_fini(&wrong);
        return text;
    }
    return zip_file_strerror(entry);
}

void CopyEntry(zip_file_t* entry, int fd, zip_uint64_t expected, bool encrypted, const std::string& name) {
    char buffer[65536];
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) throw EZipError(name + ": " + ReadErrorText(entry, encrypted));
        if (got == 0) break;
        for (zip_int64_t done = 0; done < got;) {
            const ssize_t written = write(fd, buffer + done, static_cast<std::size_t>(got - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw SystemError(name);
            done += written;
        }
        total += static_cast<zip_uint64_t>(got);
    }
    if (total != expected) throw EZipError(name + ": the entry is shorter than its stored size");
}

void ExtractEntry(zip_t* zip, const zip_stat_t& stat, int folder, const std::string& name,
                  std::optional<unsigned> keptMode) {
    zip_file_t* entry = zip_fopen_index(zip, stat.index, 0);
    if (!entry) throw EZipError(name + ": " + zip_strerror(zip));
    auto [temporary, fd] = CreateTemporary(folder);
    platform::FileDescriptor file(fd);
    try {
        const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        CopyEntry(entry, fd, stat.size, encrypted, name);
        zip_fclose(entry);
        entry = nullptr;
        if (keptMode && fchmod(fd, *keptMode) != 0) throw SystemError(name);
        if (stat.valid & ZIP_STAT_MTIME) {
            const timespec times[2] = {{stat.mtime, 0}, {stat.mtime, 0}};
            static_cast<void>(futimens(fd, times));
        }
        if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) throw SystemError(name);
    } catch (...) {
        if (entry) zip_fclose(entry);
        unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
}

}  // namespace

int ExtractZip(const std::string& archive, const std::string& destination, const std::string& password,
               const ZipSkipped& skipped) {
    ZipArchive zip(ToSystemPath(archive), ZIP_RDONLY);
    if (!password.empty() && zip_set_default_password(zip.get(), password.c_str()) != 0) throw zip.LastError();

    const std::string folderPath = destination.empty() ? "." : ToSystemPath(destination);
    std::error_code error;
    std::filesystem::create_directories(folderPath, error);
    platform::FileDescriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) throw SystemError(folderPath);

    int skippedCount = 0;
    WrittenNames written;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), index, 0, &stat) != 0) throw zip.LastError();
        const std::string stored = StoredName(zip, index);
        if (!stored.empty() && IsPathSeparator(stored.back())) continue;  // a folder entry
        const std::string name = ExtractFileName(stored);
        std::optional<unsigned> keptMode;
        if (auto reason = SkipReason(zip.get(), index, stored, name, folder.get(), written, keptMode)) {
            ++skippedCount;
            if (skipped) skipped(stored, *reason);
            continue;
        }
        ExtractEntry(zip.get(), stat, folder.get(), name, keptMode);
        written.emplace(name, stored);
    }
    return skippedCount;
}

}  // namespace runner
