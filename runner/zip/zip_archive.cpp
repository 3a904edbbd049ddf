/*
 * Ties a libzip handle to an object's lifetime: opening throws on failure, Close writes the
 * changes, and destruction without a successful Close discards them.
 */
#include "runner/zip/zip_archive.h"

namespace runner {

namespace {

EZipError ErrorOf(zip_error_t* error) {
    return EZipError(std::string(zip_error_strerror(error)) + " (" + std::to_string(zip_error_code_zip(error)) + ")");
}

}  // namespace

ZipArchive::ZipArchive(const std::string& path, int flags) {
    int code = 0;
    archive_ = zip_open(path.c_str(), flags, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        EZipError failure = ErrorOf(&error);
        zip_error_fini(&error);
        throw EZipError(path + ": " + failure.what());
    }
}

ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

void ZipArchive::Close() {
    // A failed zip_close leaves the archive open, so archive_ stays set for LastError and for the
    // destructor's discard.
    if (zip_close(archive_) != 0) throw LastError();
    archive_ = nullptr;
}

EZipError ZipArchive::LastError() const { return ErrorOf(zip_get_error(archive_)); }

}  // namespace runner
