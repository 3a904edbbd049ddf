#pragma once
// The transfer mode: the code that TNMFTP::SetTransferType sends as "TYPE A" or "TYPE I".
#include <string>

namespace runner {

inline constexpr int kAsciiTransfer = 1;
inline constexpr int kBinaryTransfer = 2;

// The line every transfer logs for its mode.
inline std::string TransferModeLine(int mode) {
    return mode == kBinaryTransfer ? "  ---> BINARY mode transfer: " : "  ---> ASCII mode transfer: ";
}

}  // namespace runner
