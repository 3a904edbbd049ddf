#pragma once
// A file that is written under a hidden name beside the one it is meant for, and gets that name
// only once it is whole: a reader, a later run or a crash never finds a part under the real name.
#include <optional>
#include <string>

namespace runner {

// Creates a new, empty file in the folder of `target` under a hidden name made from the target's
// ("." + name + ".part-" + process + "-" + count), never one that exists; a long name is shortened
// at a letter so the whole stays within the longest name a folder holds. Its permission bits are
// `mode`, or what the umask leaves of 0666. Returns its path; raises EFCreateError naming the
// target when the folder takes no new file.
[[nodiscard]] std::string CreatePartialFileBeside(const std::string& target, std::optional<unsigned> mode);

}  // namespace runner
