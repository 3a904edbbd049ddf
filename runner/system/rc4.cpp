/*
 * Encrypts and decrypts by XOR with a key stream drawn from a 256-byte permutation. RC4Init must
 * run first: it shuffles the permutation by the key and saves a copy, which RC4Crypt leaves alone
 * while it shuffles the working one further. RC4String runs the whole sequence on a state of its
 * own.
 */
#include "runner/system/rc4.h"

#include "platform/exception.h"

#include <utility>

namespace runner {

namespace {

bool IsAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

platform::Exception InvalidKeyLength() { return platform::Exception("RC4: Invalid key length"); }

}  // namespace

void RC4Init(TRC4State& state, const std::uint8_t* key, std::size_t length) {
    if (length < 1 || length > kMaxRC4KeyLength) throw InvalidKeyLength();
    auto& s = state.permutation;
    for (std::size_t i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // A short key repeats: with length 3, i = 4 reads key[1]. The cast wraps j to 0-255.
        j = static_cast<std::uint8_t>(j + s[i] + key[i % length]);
        std::swap(s[i], s[j]);
    }
    state.saved = s;
}

void RC4Crypt(TRC4State& state, const std::uint8_t* input, std::uint8_t* output, std::size_t length) {
    auto& s = state.permutation;
    // Both indices restart here but the permutation does not, so two calls differ from one over
    // the joined text.
    std::uint8_t i = 0, j = 0;
    for (std::size_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        output[n] = input[n] ^ s[static_cast<std::uint8_t>(s[i] + s[j])];
    }
}

void RC4Reset(TRC4State& state) { state.permutation = state.saved; }

void RC4Burn(TRC4State& state) {
    state.permutation.fill(0xFF);
    state.saved.fill(0xFF);
}

std::string RC4String(std::string_view text, std::string_view key) {
    if (key.empty() || key.size() > kMaxRC4KeyLength) throw InvalidKeyLength();
    std::string filtered(key);
    // The length stays as checked: "a-b" becomes "a0b" and gives the same result as that key.
    for (char& c : filtered)
        if (!IsAsciiAlphanumeric(c)) c = '0';
    std::string result(text.size(), '\0');
    TRC4State state;
    RC4Init(state, reinterpret_cast<const std::uint8_t*>(filtered.data()), filtered.size());
    RC4Crypt(state, reinterpret_cast<const std::uint8_t*>(text.data()), reinterpret_cast<std::uint8_t*>(result.data()),
             text.size());
    RC4Reset(state);
    RC4Burn(state);
    return result;
}

}  // namespace runner
