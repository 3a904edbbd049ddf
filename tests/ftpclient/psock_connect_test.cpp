// The socket component: fields of a text, status levels, host lookup, connecting and its
// failures, the time-out flag and the address texts of an FTP PORT command.
#include "fixtures/silent_resolver.h"
#include "ftpclient/net/psock.h"
#include "loopback.h"
#include "test_support.h"

#include <gtest/gtest.h>

using ftpclient::ESockError;
using ftpclient::NthField;
using ftpclient::TPowersock;
using testsupport::StatusLog;

namespace {

// One case of the table; `rule` says what the case shows and is printed when it fails.
struct FieldRow {
    const char* rule;
    std::string text;
    char separator;
    int n;
    std::string expected;
};

TEST(NthFieldTest, FieldsAreTheRunsBetweenSingleSeparators) {
    // Fields count from 1, and two separators in a row enclose an empty one: "a,,b" is "a", "",
    // "b". With the quote as separator, field 1 of a 257 reply is the text before the first quote
    // and field 2 the path. A number outside the range gives "", not an error.
    std::vector<FieldRow> rows = {
        {"first word of a command", "CWD /pub", ' ', 1, "CWD"},
        {"second word", "CWD /pub", ' ', 2, "/pub"},
        {"an empty run is a field", "a,,b", ',', 3, "b"},
        {"the empty run itself", "a,,b", ',', 2, ""},
        {"empty text", "", ',', 1, ""},
        {"fewer fields than asked", "a,b", ',', 3, ""},
        {"field zero", "a,b", ',', 0, ""},
        {"negative field", "a,b", ',', -1, ""},
        {"text between double quotes", "257 \"/home/x\" is current", '"', 2, "/home/x"},
        {"no separator at all", "abc", ',', 1, "abc"},
    };
    for (const auto& row : rows) EXPECT_EQ(NthField(row.text, row.separator, row.n), row.expected) << row.rule;
}

TEST(StatusTest, TextsArriveOnlyAtOrBelowTheReportLevel) {
    StatusLog log;
    TPowersock socket;
    log.attach(socket);
    // The default level comes first: the Cancel below must stay silent without anyone having set a
    // level.
    EXPECT_EQ(socket.ReportLevel, 0) << "an instance made in code reports nothing";
    socket.Cancel();
    EXPECT_TRUE(log.texts.empty());
    // 7 and 8 are the two sides of the limit: a level-8 text is held back at 7 and arrives at 8.
    socket.ReportLevel = 7;
    socket.Cancel();
    EXPECT_TRUE(log.texts.empty()) << "\"Canceling\" is a level-8 text";
    socket.ReportLevel = 8;
    socket.Cancel();
    // Exactly one entry: the two earlier cancels were held back and are not delivered later.
    EXPECT_EQ(log.texts, std::vector<std::string>{"Canceling"});
    EXPECT_EQ(socket.LastStatus, "Canceling");
}

TEST(StatusTest, AFailingStatusHandlerIsDropped) {
    TPowersock socket;
    socket.ReportLevel = 8;
    // The exception leaves the handler inside Cancel. It must not reach the caller, and Cancel
    // must still do its own work, which the pending flag shows.
    socket.OnStatus = [](TPowersock&, const std::string&) { throw std::runtime_error("handler broke"); };
    EXPECT_NO_THROW(socket.Cancel());
    EXPECT_TRUE(socket.CancelPending);
}

TEST(StatusTest, ErrorTextsAreUnknownErrorNumbers) {
    TPowersock socket;
    std::string text;
    // The text comes back through the second argument. Codes without a text leave that argument
    // alone, so a caller can see that nothing was written.
    socket.LookupErrorMessage(10054, text);
    EXPECT_EQ(text, "Unknown Error No. 10054");
    std::string untouched;
    socket.LookupErrorMessage(10038, untouched);
    EXPECT_EQ(untouched, "") << "not-a-socket has no text";
    // Starts with a text instead of an empty string, to show that this code does not overwrite
    // what the caller passed in.
    std::string given = "kept";
    socket.LookupErrorMessage(10060, given);
    EXPECT_EQ(given, "kept");
}

TEST(ConnectTest, DottedAddressConnectsWithoutLookup) {
    loopback::Listener listener;
    // The peer does nothing; the test only needs something that accepts the connection.
    listener.serve([](int) {});
    StatusLog log;
    TPowersock socket;
    socket.ReportLevel = 8;
    log.attach(socket);
    int connects = 0, resolved = 0;
    socket.OnConnect = [&](TPowersock&) { ++connects; };
    socket.OnHostResolved = [&](TPowersock&) { ++resolved; };
    socket.Host = "127.0.0.1";
    socket.Port = listener.port();
    socket.Connect();
    EXPECT_TRUE(socket.SocketConnected);
    EXPECT_EQ(connects, 1);
    // A dotted address is turned into a number without a lookup, so the event stays silent,
    // although the "Resolve Host" status below is still reported.
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(log.texts.front(), "Connecting");
    EXPECT_TRUE(log.has("Resolve Host"));
    EXPECT_TRUE(log.has("Timer On"));
    EXPECT_TRUE(log.has("Timer Off"));
    // The inner catch checks the message and throws again, so the outer check can see the
    // exception. Without the outer one, a second Connect that quietly succeeded would pass.
    EXPECT_THROW(
        {
            try {
                socket.Connect();
            } catch (const ESockError& e) {
                EXPECT_STREQ(e.what(), "Already connected");
                throw;
            }
        },
        ESockError);
}

TEST(ConnectTest, AHostNameIsLookedUpAndReported) {
    loopback::Listener listener;
    listener.serve([](int) {});
    TPowersock socket;
    int resolved = 0;
    socket.OnHostResolved = [&](TPowersock&) { ++resolved; };
    socket.Host = "localhost";
    socket.Port = listener.port();
    socket.Connect();
    EXPECT_TRUE(socket.SocketConnected);
    // The counterpart of the dotted address above: a real name is looked up, and the event fires
    // once.
    EXPECT_EQ(resolved, 1);
}

TEST(ConnectTest, TheProxyNameIsLookedUpAndItsPortUsed) {
    loopback::Listener proxy;
    std::string greeting;
    proxy.serve([&](int client) { loopback::SendAll(client, "220 proxy here\r\n"); });
    TPowersock socket;
    int resolved = 0;
    socket.OnHostResolved = [&](TPowersock&) { ++resolved; };
    // The host is dotted and needs no lookup, so the single resolve event must come from the
    // proxy's name.
    socket.Host = "127.0.0.9";
    // Nothing listens on the host's own port, so the greeting can be read only if both the proxy's
    // address and its port were used.
    socket.Port = loopback::ClosedPort();
    socket.Proxy = "localhost";
    socket.ProxyPort = proxy.port();
    socket.Connect();
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(socket.ReadLn(), "220 proxy here\r\n");
}

// A label longer than 63 characters fails inside the resolver without asking any server.
const std::string UnresolvableName = std::string(70, 'x') + ".invalid";

TEST(ConnectTest, AnUnresolvedHostAsksOnceThenHasNoAddress) {
    StatusLog log;
    TPowersock socket;
    socket.ReportLevel = 8;
    log.attach(socket);
    int asked = 0;
    socket.OnInvalidHost = [&](bool& handled) {
        ++asked;
        // Claims the problem is handled but leaves Host as it was, so the repeated lookup fails
        // too. The handler is not asked a second time, which keeps Connect from going round
        // forever.
        handled = true;
    };
    socket.Host = UnresolvableName;
    socket.Port = 21;
    try {
        socket.Connect();
        FAIL() << "connected to nothing";
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Null Remote Address");
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.count("Resolve Host"), 2) << "one more lookup after the handler";
}

TEST(ConnectTest, AnInvalidHostHandlerMayNameAnotherHost) {
    loopback::Listener listener;
    listener.serve([](int) {});
    TPowersock socket;
    socket.OnInvalidHost = [&](bool& handled) {
        // The handler changes Host while Connect is running; the lookup that follows it uses the
        // new name, and the port set below stays.
        socket.Host = "127.0.0.1";
        handled = true;
    };
    socket.Host = UnresolvableName;
    socket.Port = listener.port();
    socket.Connect();
    EXPECT_TRUE(socket.SocketConnected);
}

TEST(ConnectTest, AFailedLookupWithoutHandlerHasNoAddress) {
    TPowersock socket;
    socket.Host = UnresolvableName;
    try {
        // Called directly, the lookup raises its own failure. Connect, given the same name, goes
        // on to find that it has no address and raises that instead.
        socket.ResolveHost();
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Host Lookup Failed");
    }
    try {
        socket.Connect();
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Null Remote Address");
    }
}

struct SilentLookupRow {
    const char* rule;
    std::string host;
    std::string proxy;
};

// Whichever name is looked up, the host's or the proxy's, a resolver that never answers
// holds the connect no longer than the time-out.
TEST(ConnectTest, ALookupThatNeverAnswersEndsAtTheTimeOut) {
    const std::vector<SilentLookupRow> rows{
        {"the host's name", "never.answers.test", ""},
        {"the proxy's name", "127.0.0.1", "never.answers.test"},
    };
    // Made before the sockets, so that both rows run their lookups against it.
    fixtures::SilentResolver silent;
    for (const auto& row : rows) {
        // A new socket for each row: a TimedOut flag left from the first would otherwise prove
        // nothing about the second.
        TPowersock socket;
        int failed = 0;
        socket.OnConnectionFailed = [&](TPowersock&) { ++failed; };
        socket.Host = row.host;
        socket.Proxy = row.proxy;
        socket.Port = 21;
        socket.ProxyPort = 21;
        socket.Timeout = 300;
        try {
            socket.Connect();
            FAIL() << row.rule;
        } catch (const ESockError& e) {
            EXPECT_STREQ(e.what(), "Host Lookup Timed Out") << row.rule;
        }
        EXPECT_TRUE(socket.TimedOut) << row.rule;
        // The time-out strikes during the lookup, before any connect, so the connection-failed
        // event must stay silent. When the connect itself times out, it fires.
        EXPECT_EQ(failed, 0) << row.rule << ": no connect was tried";
    }
}

TEST(ConnectTest, ARefusedConnectFailsAndTheNextAttemptGetsAFreshSocket) {
    TPowersock socket;
    int failed = 0, connects = 0;
    socket.OnConnectionFailed = [&](TPowersock&) { ++failed; };
    socket.OnConnect = [&](TPowersock&) { ++connects; };
    socket.Host = "127.0.0.1";
    socket.Port = loopback::ClosedPort();
    try {
        socket.Connect();
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Connection Failed");
    }
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(socket.SocketConnected);

    // Declared outside the block, because the peer's function fills it and it is read after the
    // listener has gone.
    std::string heard;
    {
        // Leaving this block ends the listener, which comes before `heard` is compared.
        loopback::Listener listener;
        listener.serve([&](int client) { heard = loopback::ReceiveLine(client); });
        socket.Port = listener.port();
        socket.Connect();
        EXPECT_TRUE(socket.SocketConnected);
        EXPECT_EQ(connects, 1);
        socket.Writeln("NOOP");
    }
    // The flag and the event could be right on a dead socket; only a line that reached the peer
    // proves the connection.
    EXPECT_EQ(heard, "NOOP\r\n") << "the second attempt really is connected";
}

// A listener whose backlog is full: a new connect neither completes nor fails.
class StalledListener {
public:
    // The listener waits but accepts nobody, since serve is not called. The filler connection
    // takes the room in its queue and holds it until the destructor, so this object must outlive
    // the connect under test.
    StalledListener() : listener_(0) { filler_ = loopback::ConnectTo(listener_.port()); }
    ~StalledListener() { close(filler_); }
    std::uint16_t port() const { return listener_.port(); }

private:
    loopback::Listener listener_;
    int filler_;
};

TEST(ConnectTest, AConnectThatDoesNotCompleteTimesOut) {
    StalledListener stalled;
    TPowersock socket;
    int failed = 0;
    socket.OnConnectionFailed = [&](TPowersock&) { ++failed; };
    socket.Host = "127.0.0.1";
    socket.Port = stalled.port();
    socket.Timeout = 300;
    try {
        socket.Connect();
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Connection Timed Out");
    }
    // The attempt was really made, so unlike a timed-out lookup it also counts as a failed
    // connection.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(socket.TimedOut);
    EXPECT_FALSE(socket.SocketConnected);
}

TEST(ConnectTest, CancelWhileConnectingFailsTheConnect) {
    StalledListener stalled;
    TPowersock socket;
    int failed = 0;
    socket.OnConnectionFailed = [&](TPowersock&) { ++failed; };
    socket.Host = "127.0.0.1";
    socket.Port = stalled.port();
    auto& pump = socket.Pump();
    // The callback runs from the message pump while Connect waits, so this works only because
    // Connect keeps the pump turning. Nothing else would end the wait as a cancel.
    auto timer = pump.startTimer(platform::Millis(50), [&] { socket.Cancel(); });
    try {
        socket.Connect();
        FAIL();
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Connection Canceled");
    }
    // The callback refers to the local socket, so the timer is stopped before that goes out of
    // scope.
    pump.stopTimer(timer);
    EXPECT_EQ(failed, 1);
}

TEST(ConnectTest, ForceTimeoutStaysSetUntilTheNextConnect) {
    loopback::Listener listener;
    listener.serve([](int) {});
    TPowersock socket;
    socket.ForceTimeout();
    EXPECT_TRUE(socket.TimedOut);
    socket.Host = "127.0.0.1";
    socket.Port = listener.port();
    // Setting the host and port leaves the flag alone; it takes the Connect below to clear it.
    EXPECT_TRUE(socket.TimedOut);
    socket.Connect();
    EXPECT_FALSE(socket.TimedOut);
}

TEST(ConnectTest, RequireConnectionAsksItsHandlerOnce) {
    TPowersock socket;
    try {
        socket.RequireConnection();
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Not Connected");
    }
    int asked = 0;
    socket.OnConnectionRequired = [&](bool& handled) {
        ++asked;
        // Saying "handled" is not enough: the connection is looked at again after the handler, and
        // while it is missing the call still throws, without asking twice.
        handled = true;  // but does not connect
    };
    EXPECT_THROW(socket.RequireConnection(), platform::Exception);
    EXPECT_EQ(asked, 1);

    loopback::Listener listener;
    listener.serve([](int) {});
    socket.Host = "127.0.0.1";
    socket.Port = listener.port();
    socket.OnConnectionRequired = [&](bool& handled) {
        // Connects from inside the event, and RequireConnection then returns normally to its
        // caller.
        socket.Connect();
        handled = true;
    };
    EXPECT_NO_THROW(socket.RequireConnection());
    EXPECT_TRUE(socket.SocketConnected);
}

TEST(AddressTextTest, PortTextGivesHighAndLowByte) {
    TPowersock socket;
    // A known port number is needed to work out the expected text, so one is picked here instead
    // of leaving the choice to the system.
    std::uint16_t port = loopback::ClosedPort();
    socket.Port = port;
    socket.ListenAddress = htonl(INADDR_LOOPBACK);
    socket.Listen();
    // The text opens with a comma so that it can follow the address directly. Port 50000 gives
    // ",195,80", as 195 * 256 + 80 = 50000.
    EXPECT_EQ(socket.LocalPortText(), "," + std::to_string(port >> 8) + "," + std::to_string(port & 255));
    EXPECT_EQ(socket.LocalAddressText(), "127,0,0,1");
}

TEST(AddressTextTest, ControlConnectionAddressHasCommas) {
    loopback::Listener listener;
    listener.serve([](int) {});
    TPowersock socket;
    socket.Host = "127.0.0.1";
    socket.Port = listener.port();
    // Here the socket is connected and not listening, and the local address must come out in the
    // same form.
    socket.Connect();
    EXPECT_EQ(socket.LocalAddressText(), "127,0,0,1");
}

TEST(LifecycleTest, ClosingOpensAFreshSocketButNotWhileDestroying) {
    // Counted outside the block, so that the event fired by the destructor can still be checked.
    int disconnects = 0;
    {
        TPowersock socket;
        socket.OnDisconnect = [&](TPowersock&) { ++disconnects; };
        int before = socket.SocketHandle;
        EXPECT_GE(before, 0);
        socket.RequestCloseSocket();
        EXPECT_EQ(disconnects, 1);
        // Closing leaves the object usable: a new handle stands ready for another Connect, while
        // the connected flag is off.
        EXPECT_GE(socket.SocketHandle, 0) << "a fresh, unconnected socket";
        EXPECT_FALSE(socket.SocketConnected);
    }
    EXPECT_EQ(disconnects, 2) << "destroying closes the socket and reports it";
}

TEST(LifecycleTest, SocketLayerUsersAreCounted) {
    int before = TPowersock::WinsockUsers;
    {
        TPowersock a;
        TPowersock b;
        // Compared with the count from before, so sockets that live elsewhere in the process don't
        // disturb the result.
        EXPECT_EQ(TPowersock::WinsockUsers, before + 2);
    }
    EXPECT_EQ(TPowersock::WinsockUsers, before);
}

TEST(LifecycleTest, AnUnknownMessageChangesNothing) {
    TPowersock socket;
    // A message number the component does not deal with must leave the connection state and the
    // completion flag as they were.
    socket.HandleSocketMessage({4711, 0, 0});
    EXPECT_FALSE(socket.SocketConnected);
    EXPECT_FALSE(socket.AsyncDone);
}

}  // namespace
