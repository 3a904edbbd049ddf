#pragma once
// Listings of many entries are stored into variables in slices; between two slices the run's
// messages are processed, so the Cancel button, SIGINT and SIGTERM end a long store at once.
#include <cstddef>

namespace runner {

class FtpSession;

inline constexpr std::size_t kStoreSlice = 4096;

// Called with the number of entries stored so far. After each slice: true, with the run's Cancel
// set, when the run was cancelled or the application ends; the caller then stops storing.
[[nodiscard]] bool StoreInterrupted(FtpSession& session, std::size_t stored);

}  // namespace runner
