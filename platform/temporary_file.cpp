/*
 * Builds a hidden mkostemp template in the target's own directory, so that the later rename need
 * not cross file systems.
 */
#include "platform/temporary_file.h"

#include "platform/text.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>

#include <string_view>

namespace platform {

int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    constexpr std::string_view kEnding = ".XXXXXX";
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(start);
    // With a NAME_MAX of 255 this leaves 247 bytes: one goes to the leading dot, seven to the
    // ending.
    const std::size_t room = NAME_MAX - 1 - kEnding.size();
    const std::size_t kept = WholeCharactersWithin(name, room);
    temporary = path.substr(0, start) + "." + std::string(name.substr(0, kept)) + std::string(kEnding);
    return ::mkostemp(temporary.data(), O_CLOEXEC);
}

}  // namespace platform
