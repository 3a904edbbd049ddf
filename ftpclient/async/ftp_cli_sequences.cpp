// Sequences: several steps run one after the other by RunNextStep in a fixed order. A failed
// step ends the sequence at once; the step before QUIT gives the reply the request reports.
#include "ftpclient/async/custom_ftp_cli.h"

#include <array>

namespace ftpclient {

namespace {

// This table sets the running order, not the lists given to StartSequence nor the enumerator
// values: stepType is 18 and stepRetr is 10, yet TYPE goes out first. REST stands right before
// RETR because RunNextStep keeps the resume offset only when REST was the step before. A pending
// step that is missing here would not run.
constexpr std::array<TFtpStep, 23> kStepOrder{
    stepOpen, stepUser, stepPass, stepCwd, stepCdup, stepType, stepPort, stepRest, stepRetr, stepStor, stepAppe, stepList,
    stepNlst, stepSyst, stepMkd, stepRmd, stepRnfr, stepRnto, stepSize, stepDele, stepPwd, stepQuote, stepQuit};

}  // namespace

void TCustomFtpCli::StartSequence(TFtpRequest request, TFtpStepSet steps) {
    if (ControlConnected_ && steps.contains(stepOpen)) throw FtpException("FTP component already connected");
    CheckReady();
    SavedResponse = LastResponse_;
    // Stays -1 unless RunNextStep reaches QUIT and stores the reply code of the step before it.
    SavedReplyCode = -1;
    RequestType_ = request;
    RequestError_ = 0;
    PendingSteps = steps;
    // With stepNone the first RunNextStep takes no result from an old reply, and a stale reply
    // code cannot skip PASS.
    CurrentStep_ = stepNone;
    SequenceError = 0;
    InSequence = true;
    LastResponse_.clear();
    ErrorMessage_.clear();
    try {
        RunNextStep();
    } catch (...) {
        AbandonSequence();
        throw;
    }
}

// A step that could not even start leaves nothing behind that a later request would run on.
void TCustomFtpCli::AbandonSequence() {
    PendingSteps.clear();
    SequenceHandler = nullptr;
    // From here on a single command sets its own RequestType_ again.
    InSequence = false;
    RequestFinished = true;
}

// Starts at most one step per call and returns; with no step left it finishes the request with
// SequenceError.
void TCustomFtpCli::RunNextStep() {
    // An abort drops QUIT as well. It is tested before the error below, so that branch finds no
    // QUIT left to keep.
    if (ClientState_ == fcsAborting) {
        PendingSteps.clear();
        SequenceError = 426;
        ErrorMessage_ = "426 Operation aborted.";
    }
    SequenceHandler = &TCustomFtpCli::RunNextStep;
    if (RequestError_ != 0) {
        SequenceError = RequestError_;
        // A failure skips the remaining work but still says goodbye: after a 550 to CWD in a
        // session get, TYPE, PORT and RETR are dropped, QUIT runs, and SequenceError stays 550 if
        // QUIT succeeds.
        const bool quit = PendingSteps.contains(stepQuit) && CurrentStep_ != stepQuit;
        PendingSteps.clear();
        if (quit) PendingSteps = {stepQuit};
    }
    // CurrentStep_ must still name the finished step here, since it decides how the reply is read.
    ParseReplyData();
    const TFtpStep before = CurrentStep_;
    const int beforeCode = LastReplyCode_;
    for (TFtpStep step : kStepOrder) {
        if (!PendingSteps.contains(step)) continue;
        PendingSteps.remove(step);
        // USER answered with 230 means the login is complete, so PASS is dropped and the loop goes
        // on to the next pending step.
        if (step == stepPass && before == stepUser && beforeCode != 331) continue;
        // An empty directory means staying where the login leads; IssueCwd would throw on it.
        if (step == stepCwd && HostDirName.empty()) continue;
        // The offset survives only a REST answered with 350. After a plain PORT, a missing local
        // file (-1) or another reply to REST, the transfer starts at 0.
        if (step == stepRetr && !(before == stepRest && ResumeOffset_ >= 0 && beforeCode == 350)) ResumeOffset_ = 0;
        if (step == stepQuit) {
            // QUIT's own reply will replace the last one, so the reply to report is kept first.
            SavedResponse = LastResponse_;
            SavedReplyCode = LastReplyCode_;
        }
        CurrentStep_ = step;
        // The step may already be finished when this returns, as IssueRest is without a file to
        // resume, so nothing may follow it.
        RunStep(step);
        return;
    }
    PendingSteps.clear();
    // The handler is cleared before the closing FinishRequest, because no step is left for it to
    // start.
    SequenceHandler = nullptr;
    RequestFinished = false;
    FinishRequest(SequenceError);
}

// A new step needs a case here and a place in kStepOrder. stepNone is not in that table, so
// RunNextStep does not pass it.
void TCustomFtpCli::RunStep(TFtpStep step) {
    switch (step) {
    case stepOpen: return OpenControl();
    case stepUser: return IssueUser();
    case stepPass: return IssuePass();
    case stepCwd: return IssueCwd();
    case stepCdup: return IssueCdup();
    case stepType: return IssueType();
    case stepPort: return IssuePort();
    case stepRest: return IssueRest();
    case stepRetr: return IssueRetr();
    case stepStor: return IssueStor();
    case stepAppe: return IssueAppe();
    case stepList: return IssueList();
    case stepNlst: return IssueNlst();
    case stepSyst: return IssueSyst();
    case stepMkd: return IssueMkd();
    case stepRmd: return IssueRmd();
    case stepRnfr: return IssueRnfr();
    case stepRnto: return IssueRnto();
    case stepSize: return IssueSize();
    case stepDele: return IssueDele();
    case stepPwd: return IssuePwd();
    case stepQuote: return IssueQuote();
    case stepQuit: return IssueQuit();
    case stepNone: return;
    }
}

// Without QUIT the control connection stays open for later requests.
void TCustomFtpCli::RequestLogin() { StartSequence(rqLogin, {stepOpen, stepUser, stepPass}); }

void TCustomFtpCli::RequestSessionGet() {
    StartSequence(rqSessionGet, {stepOpen, stepUser, stepPass, stepCwd, stepType, stepPort, stepRetr, stepQuit});
}

void TCustomFtpCli::RequestSessionResumeGet() {
    StartSequence(rqSessionResumeGet,
                  {stepOpen, stepUser, stepPass, stepCwd, stepType, stepPort, stepRest, stepRetr, stepQuit});
}

void TCustomFtpCli::RequestSessionPut() {
    StartSequence(rqSessionPut, {stepOpen, stepUser, stepPass, stepCwd, stepType, stepPort, stepStor, stepQuit});
}

// The request kind is the same as for a session put; only the step set tells them apart.
void TCustomFtpCli::RequestSessionAppend() {
    StartSequence(rqSessionPut, {stepOpen, stepUser, stepPass, stepCwd, stepType, stepPort, stepAppe, stepQuit});
}

void TCustomFtpCli::RequestSessionList() {
    StartSequence(rqSessionList, {stepOpen, stepUser, stepPass, stepCwd, stepPort, stepList, stepQuit});
}

void TCustomFtpCli::RequestSessionNameList() {
    StartSequence(rqSessionNameList, {stepOpen, stepUser, stepPass, stepCwd, stepPort, stepNlst, stepQuit});
}

void TCustomFtpCli::RequestSessionSyst() {
    StartSequence(rqSessionSyst, {stepOpen, stepUser, stepPass, stepSyst, stepQuit});
}

void TCustomFtpCli::RequestSessionSize() {
    StartSequence(rqSize, {stepOpen, stepUser, stepPass, stepCwd, stepSize, stepQuit});
}

void TCustomFtpCli::RequestSessionMkd() {
    StartSequence(rqSessionMkd, {stepOpen, stepUser, stepPass, stepCwd, stepMkd, stepQuit});
}

void TCustomFtpCli::RequestSessionRmd() {
    StartSequence(rqSessionRmd, {stepOpen, stepUser, stepPass, stepCwd, stepRmd, stepQuit});
}

void TCustomFtpCli::RequestSessionDelete() {
    StartSequence(rqSessionDelete, {stepOpen, stepUser, stepPass, stepCwd, stepDele, stepQuit});
}

// RNTO is valid only straight after an accepted RNFR; if RNFR fails, RunNextStep drops RNTO.
void TCustomFtpCli::RequestSessionRename() {
    StartSequence(rqSessionRename, {stepOpen, stepUser, stepPass, stepCwd, stepRnfr, stepRnto, stepQuit});
}

void TCustomFtpCli::RequestSessionQuote() {
    StartSequence(rqSessionQuote, {stepOpen, stepUser, stepPass, stepCwd, stepQuote, stepQuit});
}

// The requests from here on have no open step and need a live control connection; each transfer
// starts with PORT, which sets up a fresh listener.
void TCustomFtpCli::RequestGet() { StartSequence(rqGet, {stepPort, stepRetr}); }
void TCustomFtpCli::RequestResumeGet() { StartSequence(rqResumeGet, {stepPort, stepRest, stepRetr}); }
void TCustomFtpCli::RequestPut() { StartSequence(rqPut, {stepPort, stepStor}); }
void TCustomFtpCli::RequestAppend() { StartSequence(rqAppend, {stepPort, stepAppe}); }
void TCustomFtpCli::RequestList() { StartSequence(rqList, {stepPort, stepList}); }
void TCustomFtpCli::RequestNameList() { StartSequence(rqNameList, {stepPort, stepNlst}); }
void TCustomFtpCli::RequestRename() { StartSequence(rqRename, {stepRnfr, stepRnto}); }

}  // namespace ftpclient
