#pragma once
// The data of one packed file for libzip. libzip opens its sources only while it writes the
// archive, and a plain open of a named pipe waits for a writer that may never come. This source
// opens without blocking and checks the descriptor it opened, so a pipe, socket or device that
// took the file's place after the search fails the write instead of stalling it.
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace runner {

// A source reading `path`, expected to hold `size` bytes and dated `modified` (the entry's date,
// which traditional encryption also checks the password against). When it cannot be opened as
// a regular file, `failure` is set to "<path>: <reason>" and the write fails. Raises EZipError.
zip_source_t* RegularFileSource(zip_t* zip, const std::string& path, std::uint64_t size, std::time_t modified,
                                std::string& failure);

}  // namespace runner
