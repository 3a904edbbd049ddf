#pragma once
// "UNZIP" on libzip: every file of the archive goes straight into the destination folder under
// its name alone (stored folder names are dropped), replacing a file of that name and keeping
// that file's mode. An entry is skipped, and reported, when it is a link, when its stored name
// is absolute or climbs with "..", or when a link, a folder or a read-only file stands in its
// place: nothing is ever written outside the folder or through a link, and no protection is
// overridden. Each file is written under a temporary name and renamed into place only when it
// is complete and its checksum matched.
#include <functional>
#include <string>

namespace runner {

using ZipSkipped = std::function<void(const std::string& name, const std::string& reason)>;

// Creates the destination when it is missing. Raises EZipError (a wrong password, a damaged
// entry, a file that cannot be written); the files finished before stay. Returns how many
// entries were skipped.
int ExtractZip(const std::string& archive, const std::string& destination, const std::string& password,
               const ZipSkipped& skipped);

}  // namespace runner
