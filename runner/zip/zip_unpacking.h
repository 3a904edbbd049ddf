#pragma once
// "UNZIP" on libzip: every file of the archive goes straight into the destination folder under
// its name alone (stored folder names are dropped), replacing a file of that name and keeping
// that file's mode. A name keeps its stored bytes; only one from DOS or Windows that is neither
// flagged nor valid UTF-8 is read as code page 437. An entry is skipped, and reported, when it
// is a link, when its stored name is absolute (a leading separator, or a letter and ":" as a
// drive) or climbs with "..", when an earlier entry of the archive was already written under its
// name, or when a link, a folder or a read-only file stands in its place: nothing is ever written
// outside the folder or through a link, no file of the archive silently replaces another, and no
// protection is overridden.
// Each file is written under a temporary name and renamed into place only when it is complete
// and its checksum matched.
#include "runner/zip/zip_skipped.h"

#include <string>

namespace runner {

// Creates the destination when it is missing. Raises EZipError (a wrong password, a damaged
// entry, a file that cannot be written); the files finished before stay. Returns how many
// entries were skipped.
int ExtractZip(const std::string& archive, const std::string& destination, const std::string& password,
               const ZipSkipped& skipped);

}  // namespace runner
