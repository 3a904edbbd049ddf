#include "runner/zip/zip_packing.h"

#include "runner/local/local_search.h"
#include "runner/script/file_names.h"
#include "runner/zip/zip_archive.h"

#include <sys/stat.h>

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

class Packer {
public:
    Packer(const std::string& archivePath, const std::string& password, const ZipProgress& progress)
        : archive_(archivePath, ZIP_CREATE), archiveIdentity_(IdentityOf(archivePath)), password_(password),
          progress_(progress) {}

    void AddMask(const std::string& mask) {
        int added = 0;
        for (const LocalEntry& entry : FindLocalEntries(mask)) {
            if (entry.folder || entry.hidden()) continue;
            const std::string path = ToSystemPath(JoinLocalPath(MaskFolder(mask), entry.name));
            if (SameFile(IdentityOf(path), archiveIdentity_)) continue;
            AddFile(path, entry);
            ++added;
        }
        if (added == 0) throw EZipError("No file matches " + mask);
    }

    void Close() { archive_.Close(); }

private:
    void AddFile(const std::string& path, const LocalEntry& entry) {
        if (!names_.insert(entry.name).second)
            throw EZipError("Two files named " + entry.name + " for one archive");
        zip_t* zip = archive_.get();
        zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
        if (!source) throw archive_.LastError();
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            throw archive_.LastError();
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 9) != 0) throw archive_.LastError();
        if (!password_.empty() && zip_file_set_encryption(zip, at, ZIP_EM_TRAD_PKWARE, password_.c_str()) != 0)
            throw archive_.LastError();
        if (progress_) progress_(entry.name, entry.size);
    }

    ZipArchive archive_;
    FileIdentity archiveIdentity_;
    const std::string& password_;
    const ZipProgress& progress_;
    std::set<std::string> names_;
};

}  // namespace

void PackZip(const std::string& archive, const std::vector<std::string>& masks, const std::string& password,
             const ZipProgress& progress) {
    Packer packer(ToSystemPath(archive), password, progress);
    for (const std::string& mask : masks) packer.AddMask(mask);
    packer.Close();
}

}  // namespace runner
