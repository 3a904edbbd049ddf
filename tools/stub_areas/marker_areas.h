#pragma once
// The marker areas of an engine stub, placed by the assembler so that each lies in the file
// exactly as the editor expects it: marker, NUL bytes, guard byte. They sit in a writable data
// section, which the linker puts after code and read-only data, so after the search offsets.
#include "editor/core/engine_stub_layout.h"

#define ENGINE_STUB_TEXT2(x) #x
#define ENGINE_STUB_TEXT(x) ENGINE_STUB_TEXT2(x)

#define ENGINE_STUB_AREA(symbol, marker, markerLength, size)                                    \
    ".globl " symbol "\n" symbol ":\n.ascii \"" marker "\"\n.zero " ENGINE_STUB_TEXT(size) " - 1 - " \
    #markerLength "\n.byte " ENGINE_STUB_TEXT(ENGINE_STUB_GUARD) "\n"

#define ENGINE_STUB_PATH_AREAS                                                        \
    ENGINE_STUB_AREA("engine_stub_script_path", "ZXPath", 6, ENGINE_STUB_PATH_AREA) \
    ENGINE_STUB_AREA("engine_stub_runner_path", "ZRPath", 6, ENGINE_STUB_PATH_AREA)

#define ENGINE_STUB_SLOTS                                              \
    ".globl engine_stub_slots\nengine_stub_slots:\n.rept " ENGINE_STUB_TEXT(ENGINE_STUB_SLOT_COUNT) "\n" \
    ".ascii \"ZST\"\n.zero " ENGINE_STUB_TEXT(ENGINE_STUB_SLOT_AREA) " - 4\n.byte " ENGINE_STUB_TEXT(ENGINE_STUB_GUARD) "\n.endr\n"

// Read-only filler that pushes the areas past a search offset in a small program.
#define ENGINE_STUB_PADDING(bytes) \
    ".pushsection .rodata.engine_stub_padding,\"a\",@progbits\n.fill " ENGINE_STUB_TEXT(bytes) ",1,0x2E\n.popsection\n"

#define ENGINE_STUB_DATA_SECTION(areas) \
    ".pushsection .data.engine_stub_areas,\"aw\",@progbits\n" areas ".popsection\n"

extern "C" const char engine_stub_script_path[];
extern "C" const char engine_stub_runner_path[];
extern "C" const char engine_stub_slots[];

namespace engine_stub {

// A patched path: the area's text with surrounding blanks and one pair of double quotes removed.
inline std::string_view PatchedPath(const char* area) {
    std::string_view text = editor::AreaText(area, editor::PathAreaSize);
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// The editor writes every path in double quotes; an area it never wrote holds its marker. The
// markers themselves must not appear anywhere else in a stub, so they are not compared here.
inline bool Patched(const char* area) { return area[0] == '"'; }

}  // namespace engine_stub
