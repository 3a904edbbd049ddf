// The transfer-mode line.
#include "runner/transfers/transfer_mode.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Checks that kBinaryTransfer gives the BINARY line, while kAsciiTransfer and a mode of 0 both
// give the ASCII line, trailing blank included.
TEST(TransferModeLine, BinaryForTwoAsciiOtherwise) {
    EXPECT_EQ(TransferModeLine(kBinaryTransfer), "  ---> BINARY mode transfer: ");
    EXPECT_EQ(TransferModeLine(kAsciiTransfer), "  ---> ASCII mode transfer: ");
    EXPECT_EQ(TransferModeLine(0), "  ---> ASCII mode transfer: ");
}

}  // namespace
}  // namespace runner
