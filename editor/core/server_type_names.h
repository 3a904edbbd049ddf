#pragma once
// The server-type names the editor's server-type menu writes, by menu index. The runner's
// "SERVERTYPE=" also knows "Netware"; the editor offers no entry for it.
#include <array>
#include <string_view>

namespace editor {

inline constexpr std::array<std::string_view, 13> ServerTypeNames = {
    "Auto", "UNIX", "NT/Dos", "OS2", "VMSMultinet", "VMSUCX", "MVS",
    "Mac",  "QVT",  "NCSA",   "VM",  "VMVPS",       "HP3000"};

}  // namespace editor
