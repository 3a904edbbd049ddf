// The variable store under listings and LETs: whole runs of the real runner without a window
// for "REMOTE-LIST" (against a minimal FTP server in this process that sends a generated UNIX
// listing), "LOCAL-LIST" of a folder of empty files, and a script of distinct "LET " lines, each
// at 10,000 and 100,000 entries, the least of three runs each. Prints the times and how much
// the time grows each time the entries double (2.0 when linear, 4.0 for a store that scans
// every entry).
//
//   bench_variable_store [remote-lines] [local-files]
// also lists that many remote lines and local files once (e.g. 1000000 and 200000), with the
// growth per doubling from the 100,000 row.
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"
#include "runner/ui/headless/headless_view.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void SendAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string Listing(int lines) {
    std::string data;
    data.reserve(static_cast<std::size_t>(lines) * 64);
    char line[128];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "%s   1 owner    group   %10d Jan %2d 12:34 entry-%07d.dat\r\n",
                      i % 10 == 0 ? "drwxr-xr-x" : "-rw-r--r--", i * 37, 1 + i % 28, i);
        data += line;
    }
    return data;
}

// One session on 127.0.0.1: replies to the login, PORT (active mode) and LIST with `listing`.
class ListingServer {
public:
    explicit ListingServer(int lines) : listing_(Listing(lines)) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listen_, 1) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            std::perror("listen");
            std::exit(1);
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ListingServer() {
        thread_.join();
        close(listen_);
    }
    int port() const { return port_; }

private:
    void Serve() {
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        SendAll(fd, "220 ready\r\n");
        std::string buffer, dataHost;
        int dataPort = 0;
        char chunk[4096];
        for (;;) {
            const std::size_t end = buffer.find("\r\n");
            if (end == std::string::npos) {
                const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                buffer.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            const std::string verb = line.substr(0, line.find(' '));
            if (verb == "USER") SendAll(fd, "331 password\r\n");
            else if (verb == "PASS") SendAll(fd, "230 in\r\n");
            else if (verb == "PWD") SendAll(fd, "257 \"/\" is the current directory\r\n");
            else if (verb == "QUIT") {
                SendAll(fd, "221 bye\r\n");
                break;
            } else if (verb == "PORT") {
                int h1, h2, h3, h4, p1, p2;
                std::sscanf(line.c_str() + 5, "%d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2);
                dataHost = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." +
                           std::to_string(h4);
                dataPort = p1 * 256 + p2;
                SendAll(fd, "200 PORT ok\r\n");
            } else if (verb == "LIST" || verb == "NLST") {
                SendAll(fd, "150 listing\r\n");
                const int data = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(static_cast<std::uint16_t>(dataPort));
                inet_pton(AF_INET, dataHost.c_str(), &to.sin_addr);
                if (connect(data, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) SendAll(data, listing_);
                close(data);
                SendAll(fd, "226 done\r\n");
            } else {
                SendAll(fd, "200 ok\r\n");
            }
        }
        close(fd);
    }

    std::string listing_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Runs the script in `folder` with the real runner; the seconds from start to end line. A listing
// that did not store every entry ends the benchmark.
double RunSeconds(const fs::path& folder, const std::string& script, const std::string& summary = {}) {
    const fs::path path = folder / "job.ftp";
    std::ofstream(path, std::ios::binary) << script;
    platform::EventPump& pump = platform::EventPump::instance();
    runner::HeadlessRunnerView view(pump);
    runner::ScriptRunner scriptRunner(runner::TRunnerCommandLine({path.string(), "/hide"}), view, runner::RunScriptLines, pump);
    scriptRunner.Starta.setEnabled(false);
    const auto start = Clock::now();
    scriptRunner.StartaTimer();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream log(folder / "job.History.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.find(summary) == std::string::npos) {
        std::fprintf(stderr, "the run did not log \"%s\":\n%s\n", summary.c_str(), text.substr(0, 4000).c_str());
        std::exit(1);
    }
    return seconds;
}

double RemoteList(const fs::path& folder, int lines) {
    ListingServer server(lines);
    const int folders = (lines + 9) / 10;
    return RunSeconds(folder,
                      "HOST=127.0.0.1\r\nUSER=bench\r\nPASSWORD=bench\r\nPORT=" + std::to_string(server.port()) +
                          "\r\nCONNECT\r\nREMOTE-LIST\r\nDISCONNECT\r\n",
                      "Remote filelist contains " + std::to_string(lines - folders) + " files and " +
                          std::to_string(folders) + " dirs !");
}

double LocalList(const fs::path& folder, int files) {
    const fs::path listed = folder / ("files-" + std::to_string(files));
    fs::create_directories(listed);
    for (int i = 0; i < files; ++i) std::ofstream(listed / ("entry-" + std::to_string(i) + ".dat"));
    const double seconds = RunSeconds(folder, "LOCAL-LIST " + listed.string() + "/*\r\n",
                                      "Local filelist contains " + std::to_string(files) + " files");
    fs::remove_all(listed);
    return seconds;
}

double Lets(const fs::path& folder, int lets) {
    std::string script;
    for (int i = 0; i < lets; ++i) script += "LET Name" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    return RunSeconds(folder, script);
}

double PerDoubling(double small, double large, int smallCount, int largeCount) {
    return std::pow(large / small, 1 / std::log2(static_cast<double>(largeCount) / smallCount));
}

using Measure = double (*)(const fs::path&, int);

// The least of three runs: single short runs vary much on a busy machine.
double Best(Measure measure, const fs::path& folder, int count) {
    return std::min({measure(folder, count), measure(folder, count), measure(folder, count)});
}

// Returns the 100,000 entries' time.
double Row(const char* name, Measure measure, const fs::path& folder) {
    const double small = Best(measure, folder, 10000), large = Best(measure, folder, 100000);
    std::printf("%-12s 10,000: %8.3f s   100,000: %8.3f s   ratio %6.2f   per doubling %.2f\n", name, small, large,
                large / small, PerDoubling(small, large, 10000, 100000));
    return large;
}

void Extra(const char* name, Measure measure, const fs::path& folder, double hundredThousand, int count) {
    const double seconds = measure(folder, count);
    std::printf("%-12s %d: %.3f s   per doubling from 100,000 %.2f\n", name, count, seconds,
                PerDoubling(hundredThousand, seconds, 100000, count));
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/halcrest-bench-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const double remote = Row("REMOTE-LIST", RemoteList, folder);
    const double local = Row("LOCAL-LIST", LocalList, folder);
    Row("LET", Lets, folder);
    if (argc > 1) Extra("REMOTE-LIST", RemoteList, folder, remote, std::atoi(argv[1]));
    if (argc > 2) Extra("LOCAL-LIST", LocalList, folder, local, std::atoi(argv[2]));
    fs::remove_all(folder);
    return 0;
}
