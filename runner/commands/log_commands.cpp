// "SKIPLOGGING": nothing more reaches the log file, and the file so far is deleted.
#include "runner/commands/command_groups.h"
#include "runner/run/ftp_session.h"

#include <unistd.h>

namespace runner {

namespace {

void SkipLogging(CommandContext& context) {
    context.log.LoggingOff = true;
    unlink(context.log.LogPath.c_str());
}

}  // namespace

const CommandBody SkipLoggingBody = SkipLogging;

}  // namespace runner
