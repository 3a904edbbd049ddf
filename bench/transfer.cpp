// One download or upload of a file through TNMFTP in active mode, timed: the login, the
// transfer (wall-clock seconds, user and system CPU seconds, MiB per second) and the logout. bench/transfer.sh starts
// a vsftpd on loopback and runs this beside curl on the same file.
//
//   BENCH_FTP_PASSWORD=... bench_transfer download|upload HOST PORT USER REMOTE LOCAL
#include "ftpclient/ftp/nmftp.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

int Usage() {
    std::fprintf(stderr, "usage: BENCH_FTP_PASSWORD=... bench_transfer download|upload HOST PORT USER REMOTE LOCAL\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) return Usage();
    std::string mode = argv[1];
    if (mode != "download" && mode != "upload") return Usage();
    const char* password = std::getenv("BENCH_FTP_PASSWORD");

    ftpclient::TNMFTP ftp;
    ftp.Host = argv[2];
    ftp.Port = std::atoi(argv[3]);
    ftp.UserID = argv[4];
    ftp.Password = password ? password : "";
    std::string remote = argv[5];
    std::string local = argv[6];
    try {
        auto begin = std::chrono::steady_clock::now();
        ftp.Connect();
        ftp.SetTransferType(2);
        auto login = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        auto start = std::chrono::steady_clock::now();
        if (mode == "download") {
            ftp.RetrieveFile(remote, local);
        } else {
            ftp.StoreFile(local, remote);
        }
        auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        std::int64_t bytes = ftp.TransferTotal;
        auto quitStart = std::chrono::steady_clock::now();
        ftp.Disconnect();
        auto quit = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitStart).count();
        std::printf("%s bytes=%lld login=%.3f wall=%.3f quit=%.3f user=%.3f sys=%.3f MiB/s=%.1f\n", mode.c_str(),
                    static_cast<long long>(bytes), login, wall, quit,
                    Seconds(after.ru_utime) - Seconds(before.ru_utime),
                    Seconds(after.ru_stime) - Seconds(before.ru_stime), bytes / 1048576.0 / wall);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_transfer: %s\n", error.what());
        return 1;
    }
    return 0;
}
