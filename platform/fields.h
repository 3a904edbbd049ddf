#pragma once
// Fields of a text that one character separates, case-insensitive replacement, rename masks.
// Positions are 1-based, as the script language counts them.
#include <string>
#include <string_view>

namespace platform {

int FieldCount(std::string_view text, char separator);
std::string GetField(int n, std::string_view text, char separator);
std::string SetField(int n, std::string_view text, std::string_view value, char separator);

// Replaces every occurrence of `oldText` (compared in upper case) by `newText`.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);

// The new name that a rename mask with wildcards gives for an existing name.
std::string RenameByMask(std::string_view name, std::string_view mask, char wildcard);

}  // namespace platform
