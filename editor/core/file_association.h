#pragma once
// The script file type registered with the desktop: a per-user MIME type (a package in
// $XDG_DATA_HOME/mime/packages, then update-mime-database) and a desktop entry that opens such
// files with the runner, made the type's default with xdg-mime. Both tools run from argument
// lists, never through a shell.
#include "editor/core/xdg_folders.h"

#include <stdexcept>
#include <string>

namespace editor {

class FileTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What RegisterFileType writes for one type.
struct TFileTypeRegistration {
    std::string extension;    // with its dot, ".ftp"
    std::string typeName;     // "FTP scripts"
    std::string mimeType;     // "application/x-ftp-scripts"
    std::string packagePath;  // the MIME package file
    std::string desktopPath;  // the desktop entry that opens the files
    std::string packageText;
    std::string desktopText;
};

// The files for these values; `registration.extension` empty when nothing is to be written (an
// empty extension or command path).
TFileTypeRegistration FileTypeRegistrationFor(const std::string& extension, const std::string& typeName,
                                              const std::string& description, const std::string& iconPath,
                                              const std::string& commandPath, const XdgHomes& homes);

// Writes the two files, updates the MIME database and makes the entry the default. Raises
// FileTypeError when a file cannot be written or a tool is missing or fails.
void RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                      const std::string& iconPath, const std::string& commandPath,
                      const XdgHomes& homes = XdgHomes::FromEnvironment());

// The question the Tools menu asks first (lines separated by CR).
std::string FileAssociationQuestion();

// The values the editor registers: ".ftp", "FTP scripts", "Quenvalt's FTP Script-Vorlane" and the
// runner of `programFolder` as icon and command.
void ApplyVorlaneFileType(const std::string& programFolder, const XdgHomes& homes = XdgHomes::FromEnvironment());

}  // namespace editor
