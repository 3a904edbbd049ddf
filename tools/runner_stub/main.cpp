// Quabrilex.bin: a redistributable runner. The editor writes the script's lines into the slots
// of a copy; the copy runs those lines as halcrest runs a script file. Its log goes beside the
// script path patched into it, or beside the executable when that folder is not there.
#include "platform/standard_descriptors.h"
#include "runner/ui/runner_program.h"
#include "tools/stub_areas/marker_areas.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

asm(ENGINE_STUB_DATA_SECTION(ENGINE_STUB_SLOTS ENGINE_STUB_PATH_AREAS));

namespace {

// Slots the editor wrote hold at least 7 bytes; the first unwritten one ends the script.
std::vector<std::string> CarriedLines() {
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < editor::SlotCount; ++n) {
        std::string_view text = editor::AreaText(engine_stub_slots + n * editor::SlotAreaSize, editor::SlotAreaSize);
        if (text.size() < 7) break;
        lines.emplace_back(text);
    }
    return lines;
}

std::string OwnPath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string RunScriptPath() {
    std::string patched = engine_stub::Patched(engine_stub_script_path)
                              ? std::string(engine_stub::PatchedPath(engine_stub_script_path))
                              : std::string();
    std::error_code error;
    if (!patched.empty() && std::filesystem::is_directory(std::filesystem::path(patched).parent_path(), error))
        return patched;
    return OwnPath();
}

}  // namespace

int main(int argc, char** argv) {
    platform::OpenClosedStandardDescriptors();
    std::vector<std::string> lines = CarriedLines();
    if (lines.empty()) {
        std::fprintf(stderr, "%s: this executable carries no script lines\n", argv[0]);
        return 2;
    }
    std::vector<std::string> parameters{RunScriptPath()};
    parameters.insert(parameters.end(), argv + 1, argv + argc);
    runner::TRunnerCommandLine commandLine(parameters);
    return runner::RunRunnerProgram(argv[0], commandLine,
                                    [&](runner::ScriptRunner& run) { run.UseScriptLines(std::move(lines)); });
}
