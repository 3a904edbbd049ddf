/*
 * Ends the process with _exit, so neither atexit handlers nor static destructors run.
 */
#include "runner/ui/headless/headless_view.h"

#include <unistd.h>

namespace runner {

void HeadlessRunnerView::haltProcess(int status) { _exit(status); }

}  // namespace runner
