#pragma once
// SIGINT and SIGTERM stand for the Cancel button of a run without a window.
namespace platform {

void InstallCancelSignals();
// True once a cancel signal arrived.
bool CancelSignalled();
// The first cancel signal that arrived; 0 while none has.
int CancelSignalNumber();

}  // namespace platform
