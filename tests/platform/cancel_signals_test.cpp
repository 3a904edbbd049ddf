// The cancel signal's descriptor: quiet until SIGTERM or SIGINT, readable from then on, so a
// wait outside the event pump can end on it. Each case runs in a child: the flag never clears.
#include "platform/cancel_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
}

// Exit code of a child that runs `body`; 0 means every check in it held.
int InChild(int (*body)()) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

class CancelSignalFd : public ::testing::TestWithParam<int> {};

TEST_P(CancelSignalFd, TurnsReadableOnTheSignalAndStaysSo) {
    static int signalNumber;
    signalNumber = GetParam();
    EXPECT_EQ(InChild([]() -> int {
                  platform::InstallCancelSignals();
                  const int fd = platform::CancelSignalFd();
                  if (fd < 0) return 1;
                  if (Readable(fd)) return 2;
                  ::raise(signalNumber);
                  if (!Readable(fd) || !Readable(fd)) return 3;
                  if (platform::CancelSignalNumber() != signalNumber) return 4;
                  // A second signal keeps the first one's number.
                  ::raise(signalNumber == SIGTERM ? SIGINT : SIGTERM);
                  return platform::CancelSignalNumber() == signalNumber && Readable(fd) ? 0 : 5;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Signals, CancelSignalFd, ::testing::Values(SIGTERM, SIGINT));

}  // namespace
