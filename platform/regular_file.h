#pragma once
// Opening a local file to read or write it, never waiting: a named pipe without a partner, a
// device or a terminal would hold the caller (or, written, be replaced or acted on), so only a
// regular file is taken. A link is followed to the file it leads to unless O_NOFOLLOW is given.
#include <sys/stat.h>

#include <string>
#include <system_error>

namespace platform {

// Why a file of this kind is no file to read or write: nothing for a regular file,
// errc::is_a_directory for a folder, errc::not_supported for anything else.
[[nodiscard]] std::error_code RegularFileKind(mode_t mode);

inline constexpr const char* kNotRegularFileReason = "it is not a regular file";
// kNotRegularFileReason for errc::not_supported, the system's text otherwise.
[[nodiscard]] std::string FileErrorReason(const std::error_code& error);

// Opens `path` (relative to the folder `folder`, or AT_FDCWD) read only, with `extraFlags`
// added, and fills `info`. The descriptor, or -1 with `error` set as RegularFileKind says.
int OpenRegularFile(int folder, const char* path, int extraFlags, struct stat& info, std::error_code& error);

// The whole of the regular file `path`, read without waiting; the error as OpenRegularFile or
// the read gives it.
[[nodiscard]] std::error_code ReadRegularFile(const std::string& path, std::string& content);

// Which files OpenWritableFile takes besides regular ones. The text-file commands write to a
// named pipe on purpose; they get its descriptor non-blocking and wait for it themselves.
enum class WritableKinds { RegularOnly, RegularOrPipe };

// What opening `path` for writing would refuse, found without opening anything: an existing
// entry that is no regular file (as RegularFileKind says), a link when `flags` holds
// O_NOFOLLOW (errc::too_many_symbolic_link_levels), or the reason the entry cannot be looked
// at. A missing file is no refusal.
[[nodiscard]] std::error_code CheckWritableTarget(int folder, const char* path, int flags,
                                                  WritableKinds kinds = WritableKinds::RegularOnly);

// Opens `path` write only, with `flags` added (O_CREAT, O_TRUNC, O_APPEND, O_EXCL, O_NOFOLLOW)
// and `mode` for a new file. A refused entry is not opened at all: opening a device may act on
// it, and opening a pipe tells its reader of a writer. The descriptor (blocking, but for a pipe),
// or -1 with `error` set as CheckWritableTarget says, or the system's reason.
int OpenWritableFile(int folder, const char* path, int flags, unsigned mode, std::error_code& error,
                     WritableKinds kinds = WritableKinds::RegularOnly);

}  // namespace platform
