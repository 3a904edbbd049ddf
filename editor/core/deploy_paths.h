#pragma once
// Files of the program folder that the deployment commands use.
#include <string>

namespace editor {

inline constexpr const char* kLauncherStub = "Quabril.bin";
inline constexpr const char* kRedistStub = "Quabrilex.bin";
inline constexpr const char* kRunner = "halcrest";
inline constexpr const char* kEditor = "vorlane";
inline constexpr const char* kEncryptionTool = "numbrel32";

inline std::string LauncherStubPath(const std::string& programFolder) { return programFolder + "/" + kLauncherStub; }
inline std::string RedistStubPath(const std::string& programFolder) { return programFolder + "/" + kRedistStub; }
inline std::string RunnerPath(const std::string& programFolder) { return programFolder + "/" + kRunner; }

// True when `path` leads to one of the two engine stubs, by whatever spelling (the file's device
// and inode decide, after links are followed), or to a missing stub's place in the program folder.
[[nodiscard]] bool IsEngineStub(const std::string& programFolder, const std::string& path);
// The same for the suite's own programs: the runner, the editor and the encryption tool.
[[nodiscard]] bool IsSuiteProgram(const std::string& programFolder, const std::string& path);

// Adds execute permission wherever the file grants read permission; raises on failure.
void MarkExecutable(const std::string& path);

}  // namespace editor
