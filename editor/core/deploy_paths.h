#pragma once
// Files of the program folder that the deployment commands use.
#include <string>

namespace editor {

inline std::string LauncherStubPath(const std::string& programFolder) { return programFolder + "/Quabril.bin"; }
inline std::string RedistStubPath(const std::string& programFolder) { return programFolder + "/Quabrilex.bin"; }
inline std::string RunnerPath(const std::string& programFolder) { return programFolder + "/halcrest"; }

// Adds execute permission wherever the file grants read permission; raises on failure.
void MarkExecutable(const std::string& path);

}  // namespace editor
