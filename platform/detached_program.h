#pragma once
// Starts a program that outlives its starter and is never waited for, from an argument list of
// bytes: a path with any bytes reaches it exactly (no shell, no text conversion on the way).
#include <string>
#include <vector>

namespace platform {

// `program` is a path, or a name without "/" that is looked up on PATH. True when it was
// started; it then runs in a session of its own, and its starter leaves no unreaped child.
[[nodiscard]] bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
