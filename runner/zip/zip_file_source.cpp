/*
 * Feeds one file on disk to libzip through a callback source. RegularFileSource allocates a
 * FileReader and passes it to libzip, which then drives Callback, and the file is opened only on
 * ZIP_SOURCE_OPEN. A failure is kept twice: as a zip_error_t that libzip fetches with
 * ZIP_SOURCE_ERROR, and as text in the caller's string, which must therefore outlive the source.
 */
#include "runner/zip/zip_file_source.h"

#include "platform/regular_file.h"
#include "runner/zip/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace runner {

namespace {

struct FileReader {
    std::string path;
    std::uint64_t size;
    std::time_t modified;
    std::string& failure;
    int fd = -1;
    zip_error_t error{};
};

zip_int64_t Fail(FileReader& reader, int zipCode, int systemCode, const std::string& reason) {
    zip_error_set(&reader.error, zipCode, systemCode);
    reader.failure = reader.path + ": " + reason;
    return -1;
}

void CloseFile(FileReader& reader) {
    if (reader.fd >= 0) close(reader.fd);
    // ZIP_SOURCE_FREE calls this again after ZIP_SOURCE_CLOSE; without the reset it could close a
    // number since given to another file.
    reader.fd = -1;
}

zip_int64_t Open(FileReader& reader) {
    struct stat info{};
    std::error_code error;
    reader.fd = platform::OpenRegularFile(AT_FDCWD, reader.path.c_str(), 0, info, error);
    if (reader.fd >= 0) return 0;
    // Both errors mean that the path is no regular file, so they share the reason text that
    // PackZip gives for a skipped pipe.
    if (error == std::errc::not_supported || error == std::errc::is_a_directory)
        return Fail(reader, ZIP_ER_OPEN, 0, platform::kNotRegularFileReason);
    return Fail(reader, ZIP_ER_OPEN, error.value(), error.message());
}

zip_int64_t Read(FileReader& reader, void* data, zip_uint64_t length) {
    for (;;) {
        const ssize_t got = read(reader.fd, data, length);
        if (got >= 0) return got;
        // A read interrupted by a signal before it got data is repeated; 0 bytes above is the end
        // of the file.
        if (errno != EINTR) return Fail(reader, ZIP_ER_READ, errno, std::strerror(errno));
    }
}

zip_int64_t Stat(FileReader& reader, void* data, zip_uint64_t length) {
    auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader.error);
    if (!stat) return -1;
    zip_stat_init(stat);
    // Size and date are those given at creation, not a fresh look at the file.
    stat->size = reader.size;
    stat->mtime = reader.modified;
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof *stat;
}

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& reader = *static_cast<FileReader*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: return Open(reader);
    case ZIP_SOURCE_READ: return Read(reader, data, length);
    case ZIP_SOURCE_CLOSE: CloseFile(reader); return 0;
    case ZIP_SOURCE_STAT: return Stat(reader, data, length);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&reader.error, data, length);
    case ZIP_SOURCE_FREE:
        CloseFile(reader);
        zip_error_fini(&reader.error);
        delete &reader;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends at -1. Seeking is not offered, so libzip can only read from front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&reader.error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

zip_source_t* RegularFileSource(zip_t* zip, const std::string& path, std::uint64_t size, std::time_t modified,
                                std::string& failure) {
    auto* reader = new FileReader{path, size, modified, failure};
    zip_error_init(&reader->error);
    zip_source_t* source = zip_source_function(zip, Callback, reader);
    // Without a source libzip never took the reader, so it is released here; after success only
    // ZIP_SOURCE_FREE may delete it.
    if (!source) {
        zip_error_fini(&reader->error);
        delete reader;
        throw EZipError(zip_strerror(zip));
    }
    return source;
}

}  // namespace runner
