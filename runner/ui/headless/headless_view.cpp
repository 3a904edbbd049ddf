#include "runner/ui/headless/headless_view.h"

#include <unistd.h>

namespace runner {

void HeadlessRunnerView::haltProcess() { _exit(0); }

}  // namespace runner
