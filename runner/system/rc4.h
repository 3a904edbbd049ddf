#pragma once
// RC4, as stored scripts and values already use it for "ENCRYPTSTRING" and "DECRYPTSTRING".
// RC4 is a broken cipher (biased key stream, no integrity, the same key stream for every text
// under one key); it stays only because existing results must still decrypt.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

// The permutation, then a copy of it as the key schedule left it.
struct TRC4State {
    std::array<std::uint8_t, 256> permutation{};
    std::array<std::uint8_t, 256> saved{};
};

inline constexpr std::size_t kMaxRC4KeyLength = 256;

// Raises platform::Exception "RC4: Invalid key length" for a length outside 1-256.
void RC4Init(TRC4State& state, const std::uint8_t* key, std::size_t length);
void RC4Crypt(TRC4State& state, const std::uint8_t* input, std::uint8_t* output, std::size_t length);
void RC4Reset(TRC4State& state);
void RC4Burn(TRC4State& state);

// The text under the key whose bytes other than 0-9, A-Z and a-z count as "0"; the result has
// the text's length and holds raw bytes. Applying it twice with one key gives the text back.
std::string RC4String(std::string_view text, std::string_view key);

}  // namespace runner
