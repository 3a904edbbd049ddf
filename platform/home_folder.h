#pragma once
// The home folder of the account the process runs as. A system service without User= has no
// HOME (or an empty one), and a relative one would follow the current folder: files meant for
// the account would land in whatever folder a script has changed to.
#include <string>

namespace platform {

// $HOME when it is an absolute path, else the account's home from the password database when
// that is absolute; empty when neither is.
std::string AccountHome();

}  // namespace platform
