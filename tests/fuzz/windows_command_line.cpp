// Command lines of "LOCAL-EXEC ": any bytes split without a crash, no argument ever holds an
// unquoted blank, and the split never makes more arguments than the line has bytes.
#include "platform/windows_command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto arguments = platform::SplitCommandLine(line);
    if (arguments.size() > size) std::abort();
    if (line.find_first_of("\"") == std::string_view::npos)
        for (const auto& argument : arguments)
            if (argument.find_first_of(" \t") != std::string::npos) std::abort();
    return 0;
}
