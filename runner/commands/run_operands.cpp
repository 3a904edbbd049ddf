/*
 * Answers the questions of script conditions from the live state of the run: its success flag, its
 * FTP session, its variables and its files. The context is held by reference, so each answer
 * reflects the moment of the call, and the context must outlive this object.
 */
#include "runner/commands/run_operands.h"

#include "runner/commands/command_context.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/local_files.h"
#include "runner/run/ftp_session.h"
#include "runner/run/host_resolves.h"
#include "runner/script/text_variables.h"
#include "runner/transfers/remote_files.h"

namespace runner {

bool RunOperands::LastSuccess() const { return context_.state.LastSuccess; }

// A name whose lookup timed out or was cancelled is no host found.
bool RunOperands::HostAvailable() {
    // Only socket errors count as an unavailable host; any other exception reaches the caller.
    try {
        return HostResolves(context_.session, context_.variables.GetTextVariable("HOST"));
    } catch (const ftpclient::ESockError&) {
        return false;
    }
}

bool RunOperands::Connected() { return context_.session.FTP && context_.session.FTP->IsConnected(); }

// The runner:: prefix is needed: without it the name would find this member instead of the free
// function.
bool RunOperands::LocalFileExists(const MarkedLine& name) {
    if (!AcceptLocalPath(context_, name)) return false;
    return runner::LocalFileExists(context_.log, context_.localDirectory, QualifyLocalPath(context_, name.text()));
}

// A refused name gives -1, which stays distinct from the 0 of an empty file.
std::int64_t RunOperands::LocalFileSize(const MarkedLine& name) {
    if (!AcceptLocalPath(context_, name)) return -1;
    return runner::LocalFileSize(QualifyLocalPath(context_, name.text()));
}

bool RunOperands::RemoteFileExists(const std::string& name) { return runner::RemoteFileExists(context_.session, name); }

std::int64_t RunOperands::RemoteFileSize(const std::string& name) { return runner::RemoteFileSize(context_.session, name); }

}  // namespace runner
