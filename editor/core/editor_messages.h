#pragma once
// The editor's fixed question and message texts. "\r" breaks a line; the windows show it as one.
#include <string>
#include <string_view>
#include <system_error>

namespace editor {

inline constexpr std::string_view SaveChangedQuestion =
    "The file has changed...\r\rDo you want to save the changed file?";
inline constexpr std::string_view NoLogMessage = "No log available!";
inline constexpr std::string_view HelpOpenFailedMessage =
    "Unable to open the HTML file which contains the help !\r\rPlease open this file in your Browser:\r\r  VorlHelp.html";
inline constexpr std::string_view HelpFileName = "VorlHelp.html";

// "Delete script: "name"?" for the file-name part of `path`.
std::string DeleteScriptQuestion(const std::string& path);
// The Save As question before an existing file is replaced, naming its file-name part.
std::string ReplaceFileQuestion(const std::string& path);

// One line on standard error when a settings file keeps its old contents (one its user made
// read-only, for one): the window places and the wizard's fields it keeps are a convenience,
// and nothing else waits for them.
void ReportSettingsNotStored(const std::string& iniPath, const std::error_code& error);

}  // namespace editor
