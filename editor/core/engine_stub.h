#pragma once
// TEngineStub: patches a copy of an engine stub. A marker is searched after a start offset and
// overwritten from its first byte with a value, without terminator; no other byte changes.
// A value longer than the room after its marker is refused, so a value never spills into the
// next area.
#include "editor/core/engine_stub_layout.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// What a script uses beyond the executable itself: the distribution notice lists these.
struct DistributionFlags {
    bool Dial = false;
    bool HasInclude = false;
    bool HasEncryption = false;
    bool HasZip = false;
    bool any() const { return Dial || HasInclude || HasEncryption || HasZip; }
};

class TEngineStub {
public:
    using StepPleaseWait = std::function<void()>;

    // `step` runs every 1000 bytes examined.
    explicit TEngineStub(std::string fileName, StepPleaseWait step = {});

    void PatchLauncherScriptPath(std::string_view text);
    void PatchLauncherRunnerPath(std::string_view text);
    void PatchRedistScriptPath(std::string_view text);
    void PatchRedistRunnerPath(std::string_view text);

    // Writes "; Top" and then every line, stored with scrambled password values, into the
    // line slots. Raises when a line does not fit its slot or the stub has too few slots, since
    // the executable would otherwise run a different script.
    [[nodiscard]] DistributionFlags PrepareScript(const std::vector<std::string>& lines);

    // Overwrites the first `marker` beginning after `start`; false when there is none.
    bool PatchMarker(std::string_view marker, std::size_t start, std::string_view text);

    const std::string& fileName() const { return fileName_; }

private:
    std::size_t findMarker(const std::string& bytes, std::string_view marker, std::size_t from);
    void writeAt(std::size_t offset, std::string_view text, std::size_t room);

    std::string fileName_;
    StepPleaseWait step_;
};

// The flags one line sets: trimmed and uppercased, "DIAL" alone, "#INCLUDE ", "ENCRYPTFILE " or
// "DECRYPTFILE ", and anything starting with "ZIP" or "UNZIP".
void NoteDistributionNeeds(std::string_view line, DistributionFlags& flags);

}  // namespace editor
