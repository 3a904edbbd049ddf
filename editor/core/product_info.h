/*
 * Keeps the contact data as default member values of one struct, with a single constant instance
 * for readers to use.
 */
#pragma once
// The maker's contact data the about window shows and links to.
#include <array>
#include <string_view>

namespace editor {

struct ProductInfo {
    // The views point at string literals, which outlive any reader.
    std::string_view version = "Version 2.50";
    std::string_view credit = "(c) 1998-2026 Quenvalt Marbeck";
    std::string_view maker = "Quenvalt Marbeck Software";
    std::array<std::string_view, 2> address = {"12 Harbour Lane", "Marbeck 4410"};
    std::string_view country = "Norland";
    std::string_view webAddress = "https://vorlane.example.org/";
    std::string_view phone = "+00 0000 000000";
    std::string_view fax = "+00 0000 000001";
    std::string_view email = "support@vorlane.example.org";
    std::string_view salesEmail = "sales@vorlane.example.org";
};

// Being inline, this is one object shared by all source files that include the header.
inline constexpr ProductInfo Product{};

}  // namespace editor
