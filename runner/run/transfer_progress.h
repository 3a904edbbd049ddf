#pragma once
// The transfer window's figures: bytes moved, elapsed time, rate and time left. Elapsed time,
// rate and time left are recomputed at most every two seconds.
#include <cstdint>
#include <string>

namespace runner {

// n > 60: "<min> min <sec> sec", otherwise "<n> sec".
std::string DurationText(std::int64_t seconds);
// "<x.xx> MB/sec", "<x.xx> KB/sec" or "<n> bytes/sec".
std::string RateText(std::int64_t bytesPerSecond);

struct TransferLabels {
    std::string file, transferred, elapsed, left, rate;
};

class TransferProgress {
public:
    // The window appears: labels for a transfer that has just begun.
    void show(const std::string& fileName);
    // One packet: `elapsedMs` since the transaction started; `expectedSize` <= 0 when unknown.
    void update(std::int64_t count, std::int64_t elapsedMs, std::int64_t expectedSize);

    const TransferLabels& labels() const { return labels_; }
    std::int64_t transferredBytes() const { return transferredBytes_; }

private:
    TransferLabels labels_;
    std::int64_t transferredBytes_ = 0;
    std::int64_t lastElapsedShown_ = 0;
};

}  // namespace runner
