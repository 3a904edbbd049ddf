#pragma once
// How "ZIP" and "UNZIP" report a file they leave out, and why; the command then fails.
#include <functional>
#include <string>

namespace runner {

using ZipSkipped = std::function<void(const std::string& name, const std::string& reason)>;

}  // namespace runner
