// Listing throughput: 100,000-line UNIX and DOS listings through the whole in-memory path
// (line split, reload split, detection, parsing, result lists), and the wildcard matcher on
// a mask that makes a naive recursive matcher explode.
#include "ftpclient/listing/remote_listing.h"
#include "ftpclient/listing/wildcard.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 100000;

std::string UnixListing() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string data = "total 123456\r\n";
    char line[160];
    for (int i = 0; i < kLines; ++i) {
        bool dir = i % 10 == 0;
        std::snprintf(line, sizeof line, "%s   1 owner    group   %10d %s %2d %s file-%06d.dat\r\n",
                      dir ? "drwxr-xr-x" : "-rw-r--r--", i * 37, kMonths[i % 12], 1 + i % 28,
                      i % 2 ? "12:34" : " 2019", i);
        data += line;
    }
    return data;
}

std::string DosListing() {
    std::string data;
    char line[160];
    for (int i = 0; i < kLines; ++i) {
        if (i % 10 == 0)
            std::snprintf(line, sizeof line, "%02d-%02d-98  %02d:%02dPM       <DIR>          folder-%06d\r\n",
                          1 + i % 12, 1 + i % 28, 1 + i % 12, i % 60, i);
        else
            std::snprintf(line, sizeof line, "%02d-%02d-98  %02d:%02dAM %20d file-%06d.dat\r\n", 1 + i % 12,
                          1 + i % 28, 1 + i % 12, i % 60, i * 37, i);
        data += line;
    }
    return data;
}

ftpclient::ListingContext Context() {
    ftpclient::ListingContext context;
    context.now = platform::LocalDateTime::Now();
    context.format.shortDateFormat = "dd/mm/yyyy";
    context.format.longTimeFormat = "hh:nn:ss";
    return context;
}

void Measure(const char* label, const std::string& data, ftpclient::TFtpServerType type) {
    ftpclient::ListingContext context = Context();
    double best = 1e9;
    std::size_t entries = 0;
    for (int round = 0; round < 5; ++round) {
        ftpclient::TFtpServerType detected = type;
        ftpclient::ListingResult result;
        auto start = Clock::now();
        ftpclient::TakeListing({data}, "", detected, context, result);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        entries = result.FileNames().size() + result.DirNames().size();
    }
    std::printf("%-28s %7d lines  %6zu entries  %8.1f ms  %12.0f lines/s\n", label, kLines, entries,
                best * 1000, kLines / best);
}

void MeasureWildcard() {
    std::string name(1000000, 'a');
    auto start = Clock::now();
    bool matched = ftpclient::MatchesWildcard(name, "*a*a*a*a*a*a*a*a*a*a*b");
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-28s 1,000,000-character name, mask *a*a*a*a*a*a*a*a*a*a*b: %s in %.2f ms\n", "wildcard",
                matched ? "match" : "no match", seconds * 1000);
}

}  // namespace

int main() {
    Measure("UNIX (type set)", UnixListing(), ftpclient::TFtpServerType::fstUnix);
    Measure("UNIX (automatic)", UnixListing(), ftpclient::TFtpServerType::fstAuto);
    Measure("NT/DOS (type set)", DosListing(), ftpclient::TFtpServerType::fstNtDos);
    Measure("NT/DOS (automatic)", DosListing(), ftpclient::TFtpServerType::fstAuto);
    MeasureWildcard();
    return 0;
}
