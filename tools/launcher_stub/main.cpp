// Quabril.bin: a launcher. The editor patches the quoted script and runner paths into a copy;
// the copy starts the runner on that script and hands on the parameters it was given (the
// files a Send-To entry receives). The runner replaces this process, so its exit status is the
// runner's; no shell is involved.
#include "platform/standard_descriptors.h"
#include "tools/stub_areas/marker_areas.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

asm(ENGINE_STUB_PADDING(110000));
asm(ENGINE_STUB_DATA_SECTION(ENGINE_STUB_PATH_AREAS));

int main(int argc, char** argv) {
    // halcrest inherits these three; none of them may be a file it opens.
    platform::OpenClosedStandardDescriptors();
    if (!engine_stub::Patched(engine_stub_runner_path)) {
        std::fprintf(stderr, "%s: this launcher was not built by the editor (no runner path)\n", argv[0]);
        return 2;
    }
    const std::string runner(engine_stub::PatchedPath(engine_stub_runner_path));
    const std::string script = engine_stub::Patched(engine_stub_script_path)
                                   ? std::string(engine_stub::PatchedPath(engine_stub_script_path))
                                   : std::string();

    std::vector<std::string> arguments{runner, script};
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    ::execv(runner.c_str(), pointers.data());
    std::fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], runner.c_str(), std::strerror(errno));
    return 127;
}
