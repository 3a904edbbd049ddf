#pragma once
// numbrel32 /E|/D /I<input> /O<output> /K[<key>]
// Options compare without regard to case. "/K" with nothing after it reads the key from
// standard input (everything up to its end, one trailing line end removed), which is how the
// runner hands it over: a key on a command line shows in every process listing.
#include <optional>
#include <string>
#include <vector>

namespace numbrel32 {

struct ToolArguments {
    bool encrypt = true;
    std::string input;
    std::string output;
    std::optional<std::string> key;  // none: read it from standard input
};

// Raises std::invalid_argument with a message for the user.
ToolArguments ParseToolArguments(const std::vector<std::string>& arguments);

}  // namespace numbrel32
