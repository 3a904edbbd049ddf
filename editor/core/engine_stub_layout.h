#pragma once
// How the engine stubs Quabril.bin and Quabrilex.bin lay out their marker areas. The editor
// overwrites the markers in a copy; the stub reads each area up to its first NUL byte. Every
// area is its marker, NUL bytes, and one guard byte that is never written, so the editor can
// tell how much room a marker has and the stub knows where each area ends.
#include <cstddef>
#include <string_view>

#define ENGINE_STUB_PATH_AREA 4096
#define ENGINE_STUB_SLOT_AREA 512
#define ENGINE_STUB_SLOT_COUNT 2048
#define ENGINE_STUB_GUARD 0x7F

namespace editor {

inline constexpr std::string_view ScriptPathMarker = "ZXPath";
inline constexpr std::string_view RunnerPathMarker = "ZRPath";
inline constexpr std::string_view ScriptLineMarker = "ZST";

inline constexpr std::size_t LauncherSearchStart = 100000;
inline constexpr std::size_t RedistSearchStart = 700000;

inline constexpr std::size_t PathAreaSize = ENGINE_STUB_PATH_AREA;
inline constexpr std::size_t SlotAreaSize = ENGINE_STUB_SLOT_AREA;
inline constexpr std::size_t SlotCount = ENGINE_STUB_SLOT_COUNT;
inline constexpr char AreaGuard = ENGINE_STUB_GUARD;

// The text an area holds: its bytes up to the first NUL, at most the area without its guard.
inline std::string_view AreaText(const char* area, std::size_t areaSize) {
    std::size_t length = 0;
    while (length + 1 < areaSize && area[length] != '\0') ++length;
    return {area, length};
}

}  // namespace editor
