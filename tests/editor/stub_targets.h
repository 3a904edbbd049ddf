#pragma once
// Paths that lead to one of the engine stubs of a program folder, each by another spelling, for
// the tests that check that an executable is never built over a stub.
#include <filesystem>
#include <vector>

namespace editortest {

struct StubTarget {
    const char* rule;
    bool redistributable;  // the kind of build
    const char* target;    // relative to the program folder
    bool redistributableStubMissing = false;
};

inline const std::vector<StubTarget> kStubTargets = {
    {"the launcher stub itself", false, "Quabril.bin"},
    {"the launcher stub through ./", false, "./Quabril.bin"},
    {"the launcher stub through a folder and ..", false, "sub/../Quabril.bin"},
    {"the launcher stub through a symbolic link", false, "stub link.exe"},
    {"the launcher stub under a second hard link", false, "hard.exe"},
    {"the redistributable stub from a launcher build", false, "Quabrilex.bin"},
    {"the redistributable stub itself", true, "Quabrilex.bin"},
    {"the redistributable stub through ./", true, "./Quabrilex.bin"},
    {"the launcher stub from a redistributable build", true, "Quabril.bin"},
    {"the launcher stub through a link, redistributable build", true, "stub link.exe"},
    {"the place of a missing redistributable stub", false, "Quabrilex.bin", true},
    {"the place of a missing redistributable stub through ./", false, "./Quabrilex.bin", true},
};

// The folder and the links that the spellings above go through.
inline void PlantStubSpellings(const std::filesystem::path& program) {
    std::filesystem::create_directory(program / "sub");
    std::filesystem::create_symlink(program / "Quabril.bin", program / "stub link.exe");
    std::filesystem::create_hard_link(program / "Quabril.bin", program / "hard.exe");
}

}  // namespace editortest
