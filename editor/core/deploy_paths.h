#pragma once
// Files of the program folder that the deployment commands use.
#include <string>

namespace editor {

inline std::string LauncherStubPath(const std::string& programFolder) { return programFolder + "/Quabril.bin"; }
inline std::string RedistStubPath(const std::string& programFolder) { return programFolder + "/Quabrilex.bin"; }
inline std::string RunnerPath(const std::string& programFolder) { return programFolder + "/halcrest"; }

// True when `path` leads to one of the two engine stubs, by whatever spelling (the file's device
// and inode decide, after links are followed), or to a missing stub's place in the program folder.
[[nodiscard]] bool IsEngineStub(const std::string& programFolder, const std::string& path);

// Adds execute permission wherever the file grants read permission; raises on failure.
void MarkExecutable(const std::string& path);

}  // namespace editor
