#pragma once
// The numbrel32 file format. A 68-byte header, then the file in 64 KiB pieces, each sealed
// with XChaCha20-Poly1305 (libsodium's secret stream) and 17 bytes longer than its plain text;
// the last piece carries the final tag, so a cut file is noticed. The key comes from the
// password through Argon2id with the header's salt and limits; the header is authenticated
// with the first piece.
//   0  "NUMBREL1"
//   8  algorithm (u32, little endian)
//  12  operations limit (u64), 20 memory limit (u64)
//  28  salt (16 bytes), 44 secret-stream header (24 bytes)
// The output is written to a temporary file beside it and renamed over it only when the whole
// input was read (and, decrypting, found authentic), so a failure leaves no partial output. An
// output file that is read-only is never replaced; a replaced one keeps its mode.
#include <stdexcept>
#include <string>
#include <string_view>

namespace numbrel32 {

enum ExitCode { kSuccess = 0, kBadCommandLine = 1, kFileError = 2, kNotAuthentic = 3, kNotEncrypted = 4 };

class ToolError : public std::runtime_error {
public:
    ToolError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ExitCode code() const { return code_; }

private:
    ExitCode code_;
};

void EncryptFile(const std::string& input, const std::string& output, std::string_view password);
void DecryptFile(const std::string& input, const std::string& output, std::string_view password);

}  // namespace numbrel32
