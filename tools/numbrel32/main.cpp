// numbrel32: encrypts or decrypts one file with a password (see file_cipher.h for the format).
// Exit codes: 0 done, 1 bad command line, 2 file error, 3 wrong key or changed file,
// 4 not an encrypted file. Errors go to standard error as one line. SIGHUP, SIGINT and SIGTERM
// end it without leaving its temporary file behind.
#include "file_cipher.h"
#include "signal_cleanup.h"
#include "tool_arguments.h"

#include <sodium.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxKey = 64 * 1024;

std::string ReadKeyFromStandardInput() {
    std::string key;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw numbrel32::ToolError(numbrel32::kFileError, "cannot read the key from standard input");
        if (got == 0) break;
        key.append(buffer, static_cast<std::size_t>(got));
        if (key.size() > kMaxKey) throw numbrel32::ToolError(numbrel32::kBadCommandLine, "the key is too long");
    }
    if (!key.empty() && key.back() == '\n') key.pop_back();
    if (!key.empty() && key.back() == '\r') key.pop_back();
    return key;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "numbrel32: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    numbrel32::RemoveTemporaryOnSignals();
    if (sodium_init() < 0) return Fail(numbrel32::kFileError, "the cipher library cannot start");
    try {
        const numbrel32::ToolArguments arguments =
            numbrel32::ParseToolArguments(std::vector<std::string>(argv + 1, argv + argc));
        std::string key = arguments.key ? *arguments.key : ReadKeyFromStandardInput();
        if (key.empty()) return Fail(numbrel32::kBadCommandLine, "the key is empty");
        if (arguments.encrypt)
            numbrel32::EncryptFile(arguments.input, arguments.output, key);
        else
            numbrel32::DecryptFile(arguments.input, arguments.output, key);
        sodium_memzero(key.data(), key.size());
        return numbrel32::kSuccess;
    } catch (const numbrel32::ToolError& error) {
        return Fail(error.code(), error.what());
    } catch (const std::invalid_argument& error) {
        return Fail(numbrel32::kBadCommandLine,
                    std::string(error.what()) + "\nusage: numbrel32 /E|/D /I<input> /O<output> /K[<key>]");
    } catch (const std::exception& error) {
        return Fail(numbrel32::kFileError, error.what());
    }
}
