#pragma once
// What the zip commands share: the error of a failed pack or unpack, and an open libzip archive
// that is discarded (leaving the file as it was) unless it is closed on purpose.
#include "platform/exception.h"

#include <zip.h>

#include <string>

namespace runner {

class EZipError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

class ZipArchive {
public:
    // Raises EZipError "<libzip's message> (<code>)".
    ZipArchive(const std::string& path, int flags);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    zip_t* get() const { return archive_; }
    // Writes the changes; raises EZipError and leaves the old file when that fails.
    void Close();
    // The archive's last error as "<message> (<code>)".
    [[nodiscard]] EZipError LastError() const;

private:
    zip_t* archive_ = nullptr;
};

}  // namespace runner
