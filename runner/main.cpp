// halcrest SCRIPT [params...] [/hide] [/min]: runs one script, then closes; the exit status
// tells how the run ended (run_status.h).
#include "platform/standard_descriptors.h"
#include "runner/ui/runner_program.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    platform::OpenClosedStandardDescriptors();
    runner::TRunnerCommandLine commandLine(std::vector<std::string>(argv + 1, argv + argc));
    return runner::RunRunnerProgram(argv[0], commandLine);
}
