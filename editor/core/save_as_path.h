#pragma once
// The path Save As writes to: blanks of the file name become "_" (blanks of the folder stay),
// and a name without extension gets ".ftp".
#include <string>

namespace editor {

[[nodiscard]] std::string SaveAsPath(const std::string& chosenPath);

}  // namespace editor
