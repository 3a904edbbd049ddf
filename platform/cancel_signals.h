#pragma once
// SIGINT and SIGTERM stand for the Cancel button of a run without a window.
namespace platform {

void InstallCancelSignals();
// True once a cancel signal arrived.
bool CancelSignalled();
// The first cancel signal that arrived; 0 while none has.
int CancelSignalNumber();
// A descriptor that turns readable once a cancel signal arrived and stays so: a wait that
// blocks outside the event pump (poll on a pipe, a socket, a child) adds it to its poll set
// so that the signal ends the wait at once. -1 before InstallCancelSignals.
int CancelSignalFd();

}  // namespace platform
