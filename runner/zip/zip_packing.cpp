#include "runner/zip/zip_packing.h"

#include "platform/file_protection.h"
#include "platform/regular_file.h"

#include "runner/local/local_search.h"
#include "runner/script/file_names.h"
#include "runner/zip/zip_archive.h"
#include "runner/zip/zip_dates.h"
#include "runner/zip/zip_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace runner {

namespace {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

FileIdentity IdentityOf(const std::string& path) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, true};
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

// libzip writes a new archive and renames it over the old one, which looks only at the folder.
void RequireReplaceable(const std::string& archivePath) {
    const platform::ReplacedFile existing = platform::CheckReplaceable(AT_FDCWD, archivePath);
    if (existing.error) throw EZipError(archivePath + ": " + platform::FileErrorReason(existing.error));
}

class Packer {
public:
    Packer(const std::string& archivePath, const std::string& password, const ZipProgress& progress,
           const ZipSkipped& skipped)
        : archive_(archivePath, ZIP_CREATE), archiveIdentity_(IdentityOf(archivePath)), password_(password),
          progress_(progress), skipped_(skipped) {}

    void AddMask(const std::string& mask) {
        int matched = 0;
        for (const LocalEntry& entry : FindLocalEntries(mask)) {
            if (entry.folder || entry.hidden()) continue;
            const std::string& path = entry.path;
            struct stat info{};
            // A link whose target is gone or loops is matched but cannot be read: skipped like a pipe.
            const bool readable = stat(path.c_str(), &info) == 0;
            const std::string unreadable = readable ? "" : std::strerror(errno);
            if (readable && SameFile({info.st_dev, info.st_ino, true}, archiveIdentity_)) continue;
            ++matched;
            if (readable && S_ISREG(info.st_mode)) {
                AddFile(path, entry.name, info);
            } else {
                ++skippedCount_;
                if (skipped_) skipped_(path, readable ? platform::kNotRegularFileReason : unreadable);
            }
        }
        if (matched == 0) throw EZipError("No file matches " + mask);
    }

    int Close() {
        try {
            archive_.Close();
        } catch (const EZipError&) {
            if (!openFailure_.empty()) throw EZipError(openFailure_);
            throw;
        }
        return skippedCount_;
    }

private:
    void AddFile(const std::string& path, const std::string& name, const struct stat& info) {
        if (!names_.insert(name).second) throw EZipError("Two files named " + name + " for one archive");
        zip_t* zip = archive_.get();
        zip_source_t* source = RegularFileSource(zip, path, static_cast<std::uint64_t>(info.st_size),
                                                 WithinZipDates(info.st_mtime), openFailure_);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            throw archive_.LastError();
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 9) != 0) throw archive_.LastError();
        if (!password_.empty() && zip_file_set_encryption(zip, at, ZIP_EM_TRAD_PKWARE, password_.c_str()) != 0)
            throw archive_.LastError();
        if (progress_) progress_(name, info.st_size);
    }

    std::string openFailure_;  // set by a source that could not be opened while the archive is written
    ZipArchive archive_;
    FileIdentity archiveIdentity_;
    const std::string& password_;
    const ZipProgress& progress_;
    const ZipSkipped& skipped_;
    std::set<std::string> names_;
    int skippedCount_ = 0;
};

}  // namespace

int PackZip(const std::string& archive, const std::vector<std::string>& masks, const std::string& password,
            const ZipProgress& progress, const ZipSkipped& skipped) {
    // libzip renames its new archive over the name it was given: an archive reached through a
    // link is written where the link leads, so the link stays and the real archive gets the files.
    const std::string archivePath = platform::PathBehindLinks(ToSystemPath(archive));
    RequireReplaceable(archivePath);
    Packer packer(archivePath, password, progress, skipped);
    for (const std::string& mask : masks) packer.AddMask(mask);
    return packer.Close();
}

}  // namespace runner
