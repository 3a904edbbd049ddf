#pragma once
// TWSocket: a non-blocking TCP socket whose calls return at once and whose results arrive
// as events from the GUI thread's event pump (level-triggered poll). No event ever fires
// inside the call that caused it, except the close of a connected socket, which Close()
// reports at once.
#include "ftpclient/async/message_window.h"
#include "ftpclient/net/byte_buffer.h"
#include "platform/event_pump.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ftpclient {

class HostLookup;
class TWSocket;

enum class TSocketState : std::uint8_t { wsClosed, wsConnecting, wsConnected, wsListening };

// Every event carries a Windows Sockets error number; 0 = none.
using TWSocketEvent = std::function<void(TWSocket& Sender, std::uint16_t Error)>;

// A short text for a Windows Sockets error number.
[[nodiscard]] std::string WSocketErrorDesc(std::uint16_t error);

class TWSocket {
public:
    explicit TWSocket(platform::EventPump& pump = platform::EventPump::instance());
    ~TWSocket();  // closes without any event
    TWSocket(const TWSocket&) = delete;
    TWSocket& operator=(const TWSocket&) = delete;

    std::string Addr;            // dotted IPv4 address to connect to or listen on
    std::string Port;            // number or service name
    std::string Proto = "tcp";   // only "tcp" is supported
    std::string DnsResult;       // dotted address found by DnsLookup
    std::uint16_t LastError = 0;
    bool LingerOnOff = false;
    int LingerTimeout = 0;

    TWSocketEvent OnDnsLookupDone;
    TWSocketEvent OnSessionConnected;
    TWSocketEvent OnDataAvailable;
    TWSocketEvent OnSessionClosed;
    TWSocketEvent OnSessionAvailable;
    TWSocketEvent OnDataSent;

    [[nodiscard]] TSocketState State() const { return state_; }

    void DnsLookup(const std::string& name);
    void CancelDnsLookup();
    // Starts a connect to Addr:Port; a failure arrives as OnSessionConnected with its number.
    void Connect();
    // Listens on Addr:Port ("0" = any free port); raises ESockError when it cannot.
    void Listen();
    // A pending connection's handle, or -1 (LastError says why).
    [[nodiscard]] int Accept();
    // Takes over an accepted connection in place of the current socket.
    void Dup(int handle);

    // Bytes read into the buffer; 0 when the peer closed, -1 on an error (LastError).
    [[nodiscard]] int Receive(char* buffer, int length);
    // Queues the bytes and returns their count; OnDataSent follows when all have gone.
    int Send(const char* buffer, int length);
    int SendStr(std::string_view text) { return Send(text.data(), static_cast<int>(text.size())); }
    void ShutDown(int how);
    void Close();

    // The socket's own address and port, and its peer's address (network byte order).
    [[nodiscard]] std::string GetXAddr() const;
    [[nodiscard]] std::string GetXPort() const;
    [[nodiscard]] std::uint32_t LocalAddress() const;
    [[nodiscard]] std::uint32_t PeerAddress() const;
    [[nodiscard]] std::uint16_t PeerPort() const;  // host byte order; 0 when not connected
    // The system's send-buffer size; -1 when it cannot be read.
    [[nodiscard]] int SendBufferSize() const;

private:
    void Watch(short events);
    void Unwatch();
    void UpdateEvents();
    void OnPoll(short revents);
    void FinishConnect();
    void CheckReadable();
    void FlushSendBuffer();
    void CloseWithEvent(std::uint16_t error);
    void ReleaseHandle();
    void ApplyLinger();
    void Fire(const TWSocketEvent& event, std::uint16_t error);
    void PostConnectFailure(std::uint16_t error);

    platform::EventPump& pump_;
    TMessageWindow window_;
    int handle_ = -1;
    TSocketState state_ = TSocketState::wsClosed;
    platform::EventPump::Id watchId_ = 0;
    ByteBuffer outgoing_;
    bool dataSentOwed_ = false;
    std::uint16_t sendError_ = 0;
    std::unique_ptr<HostLookup> lookup_;
};

}  // namespace ftpclient
