#pragma once
// The program folder: the folder of the running executable.
#include <string>

namespace platform {

std::string ProgramFolder();          // without a trailing separator
std::string CurrentDirectory();

}  // namespace platform
