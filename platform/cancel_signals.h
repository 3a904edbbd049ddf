#pragma once
// SIGINT and SIGTERM stand for the Cancel button of a run without a window.
namespace platform {

void InstallCancelSignals();
// True once a cancel signal arrived.
bool CancelSignalled();

}  // namespace platform
