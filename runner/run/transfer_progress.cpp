/*
 * Turns a transfer's byte count and elapsed time into label texts; the count changes with each
 * packet, the other figures less often.
 */
#include "runner/run/transfer_progress.h"

#include <cstdio>

namespace runner {

std::string DurationText(std::int64_t seconds) {
    // Exactly 60 stays "60 sec"; 61 gives "1 min 1 sec".
    if (seconds > 60)
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " sec";
    return std::to_string(seconds) + " sec";
}

namespace {
std::string TwoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}
}  // namespace

std::string RateText(std::int64_t bytesPerSecond) {
    if (bytesPerSecond > 1000000) return TwoDecimals(bytesPerSecond * 0.000001) + " MB/sec";
    if (bytesPerSecond > 1000) return TwoDecimals(bytesPerSecond * 0.001) + " KB/sec";
    return std::to_string(bytesPerSecond) + " bytes/sec";
}

void TransferProgress::show(const std::string& fileName) {
    labels_ = {fileName, "0", "<N/A>", "<unknown>", "<unknown>"};
    lastElapsedShown_ = 0;
}

void TransferProgress::update(std::int64_t count, std::int64_t elapsedMs, std::int64_t expectedSize) {
    transferredBytes_ = count;
    labels_.transferred = std::to_string(count);
    std::int64_t seconds = elapsedMs / 1000;
    // Passing this guard means at least 2 seconds, so the division below never has a zero divisor.
    if (seconds < lastElapsedShown_ + 2) return;
    lastElapsedShown_ = seconds;
    labels_.elapsed = DurationText(seconds);
    if (expectedSize <= 0) return;
    std::int64_t rate = transferredBytes_ / seconds;
    labels_.rate = RateText(rate);
    // With 5,000,000 of 20,000,000 bytes after 4 seconds, the rate is 1,250,000 ("1.25 MB/sec")
    // and 12 seconds are left. A rate of 0 keeps the earlier text.
    if (rate > 0) labels_.left = DurationText((expectedSize - transferredBytes_) / rate);
}

}  // namespace runner
