#pragma once
// The runner's own errors. The line loop catches every std::exception and logs what(); this
// base carries errors raised by the script language itself.
#include <stdexcept>
#include <string>

namespace runner {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace runner
