// TPowersock: construction, the socket layer, status texts, error texts, the time-out timer
// and the address texts of an FTP PORT command.
#include "ftpclient/net/host_lookup.h"
#include "ftpclient/net/psock.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <unordered_map>

namespace ftpclient {

bool TPowersock::CaptureAppend = false;
int TPowersock::WinsockUsers = 0;

namespace {

// A function-local static exists from its first use, so a socket built during static
// initialization finds it ready. The map has no lock, so creating, destroying and finding sockets
// must not overlap between threads.
std::unordered_map<std::uint64_t, TPowersock*>& Registry() {
    static std::unordered_map<std::uint64_t, TPowersock*> registry;
    return registry;
}

// Ids start at 1 and are not reused, unlike object addresses, so a late message for a destroyed
// socket cannot reach a new one in the same memory.
std::uint64_t NextObjectId() {
    static std::uint64_t next = 0;
    return ++next;
}

// Gives an all-zero address when there is no socket or the query fails, so the callers below yield
// zeros instead of raising.
sockaddr_in LocalName(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return sockaddr_in{};
    return address;
}

}  // namespace

TPowersock* TPowersock::Find(std::uint64_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

// Skips n - 1 separators, then takes the text up to the next one or the end. For "a,b,,d" split at
// commas, field 2 is "b", field 3 is empty, field 4 is "d", and field 5 is empty because no
// separator is left.
std::string NthField(std::string_view text, char separator, int n) {
    if (n <= 0 || text.empty()) return {};
    std::size_t start = 0;
    for (int field = 1; field < n; ++field) {
        std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos) return {};
        start = next + 1;
    }
    std::size_t end = text.find(separator, start);
    return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

TPowersock::TPowersock(platform::EventPump& pump)
    : TimeoutTimer(pump), pump_(pump), objectId_(NextObjectId()), piece_(FilePieceSize) {
    StatusMessage(8, "Create");
    // Registered before the socket is opened, so that its notifications can find the object by id.
    Registry()[objectId_] = this;
    TimeoutTimer.SetEnabled(false);
    TimeoutTimer.SetOnTimer([this](TThreadTimer&) { TimerFired(); });
    try {
        InitWinsock();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the entry must be removed here
        // or Find would return a dangling pointer.
        Registry().erase(objectId_);
        throw;
    }
}

TPowersock::~TPowersock() {
    StatusMessage(8, "Destroy");
    try {
        TPowersock::AbortData();
        Cancel();
        lookup_.reset();
        TimeoutTimer.SetEnabled(false);
        Destroying = true;
        RequestCloseSocket();
    } catch (...) {
        // A destructor lets nothing out.
    }
    // Stands outside the try block, so the handle, the user count and the registry entry are
    // released even when a step above threw.
    CloseHandle();
    if (holdsWinsock_) --WinsockUsers;
    Registry().erase(objectId_);
}

void TPowersock::InitWinsock() {
    StatusMessage(8, "Initializing Winsock");
    ++WinsockUsers;
    holdsWinsock_ = true;
    if (WinsockUsers == 1) {
        WinsockInfo = {"Version= 1.1",         "High Version= 2.2", "Description= POSIX sockets",
                       "System= Running",      "Max Sockets= 32767", "Max Udp pack size= 65507"};
    }
    int socket = OpenSocket(true);
    if (socket < 0) {
        // Takes back the count raised above, so that WinsockUsers and holdsWinsock_ agree and the
        // destructor does not subtract again.
        --WinsockUsers;
        holdsWinsock_ = false;
        throw ESockError("Initializaton of windows sockets failed");
    }
    SocketHandle = socket;
    SelectNotifications(FD_ALL_EVENTS, WM_PSOCK_SELECT);
}

void TPowersock::StatusMessage(int level, const std::string& text) {
    // Larger levels are more detailed: with ReportLevel 8, texts of level 8 pass and those of
    // level 16 are dropped without changing LastStatus.
    if (level > ReportLevel) return;
    LastStatus = text;
    if (!OnStatus) return;
    try {
        OnStatus(*this, LastStatus);
    } catch (...) {
        // A failing status handler never stops an operation.
    }
}

void TPowersock::LookupErrorMessage(std::uint16_t error, std::string& text) {
    if (error == WSAENOTSOCK) return;
    StatusMessage(8, "Looking Up Error Message" + text);
    // A text the caller supplied is kept; only an empty one is replaced, for example by "Unknown
    // Error No. 10054".
    if (error != 0 && text.empty()) text = "Unknown Error No. " + std::to_string(error);
}

void TPowersock::CheckSocketError(std::uint16_t expectedError, std::string& text) {
    // errno is read first, because the status handler called next may change it.
    std::uint16_t error = WinsockError(errno);
    StatusMessage(16, "Checking Error In Error Manager");
    LastSocketError = error;
    if (error == expectedError) return;
    LookupErrorMessage(error, text);
    if (OnError) OnError(*this, error, text);
    // The expected error returned silently above. WSAENOTSOCK still reaches OnError but is not
    // raised; every other error is reported and then thrown.
    if (error != WSAENOTSOCK) throw ESockError(text);
}

void TPowersock::TimerOn() {
    StatusMessage(8, "Timer On");
    TimedOut = false;
    // A negative Timeout counts as 0; cast directly, -1 would become an interval of 4294967295 ms.
    TimeoutTimer.SetInterval(static_cast<std::uint32_t>(std::max(Timeout, 0)));
    TimeoutTimer.SetEnabled(true);
}

void TPowersock::TimerOff() {
    StatusMessage(8, "Timer Off");
    TimeoutTimer.SetEnabled(false);
}

void TPowersock::TimerFired() {
    StatusMessage(8, "Timer Triggered");
    // Switched off first, so the timer fires once per TimerOn. TimedOut ends the waits that test
    // it, and the virtual AbortData lets a derived class stop its own data transfer.
    TimerOff();
    TimedOut = true;
    AbortData();
}

void TPowersock::ForceTimeout() { TimerFired(); }

std::uint32_t TPowersock::LocalAddress() const { return LocalName(SocketHandle).sin_addr.s_addr; }

std::string TPowersock::LocalAddressText() const {
    // Converted to host order so that the shifts yield the bytes in their usual written order on
    // any machine.
    std::uint32_t address = ntohl(LocalAddress());
    char text[32];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u", (address >> 24) & 255, (address >> 16) & 255,
                  (address >> 8) & 255, address & 255);
    return text;
}

std::string TPowersock::LocalPortText() const {
    unsigned port = ntohs(LocalName(SocketHandle).sin_port);
    char text[16];
    // The port goes out as high and low byte: 5001 gives ",19,137", as 19 * 256 + 137 = 5001. The
    // leading comma lets it follow LocalAddressText directly.
    std::snprintf(text, sizeof text, ",%u,%u", port >> 8, port & 255);
    return text;
}

void TPowersock::WaitCycle() { pump_.waitPass(platform::Millis(2)); }

}  // namespace ftpclient
