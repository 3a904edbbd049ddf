/*
 * Makes a file extension open with a given command on a Linux desktop, for the user whose data
 * folder is passed in. FileTypeRegistrationFor works out the names, paths and texts without
 * touching the disk, and RegisterFileType then writes them and runs the tools that make them
 * known. Two files are involved: a MIME package that ties the extension to a type, and a desktop
 * entry that ties the type to the command. Failures surface as FileTypeError, and steps already
 * done are not undone.
 */
#include "editor/core/file_association.h"

#include "editor/core/deploy_paths.h"
#include "editor/core/desktop_entry.h"
#include "platform/file_replace.h"
#include "platform/program_output.h"
#include "platform/text.h"

#include <filesystem>

namespace editor {

namespace {

// A MIME subtype token: lowercase letters, digits, ".", "+", "-" and "_"; others become "-".
std::string TypeToken(const std::string& typeName) {
    std::string token;
    for (char c : platform::LowerCase(typeName)) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '_';
        token += keep ? c : '-';
    }
    return token;
}

// Escapes the five characters that XML reserves, so a description such as "A & B" stays text and
// cannot end its element.
std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::error_code error;
    // On a new account the folders may not exist yet. Their error is kept, and the file is then
    // not attempted, so the message names the first cause.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!error) error = platform::ReplaceFileContents(path, text, 0644);
    if (error) throw FileTypeError("Failed to create file " + path + ": " + error.message());
}

void RunTool(const std::string& tool, const std::string& package, std::vector<std::string> arguments,
             const XdgHomes& homes) {
    const std::string program = platform::FindOnPath(tool);
    // Checked before the start so that the message can name the package to install.
    if (program.empty())
        throw FileTypeError(tool + " was not found; install the " + package + " package to register the file type.");
    platform::ProgramRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    // The tools get the environment of the same homes the files were written to; with another one
    // they could update a different user folder.
    request.environment = homes.environment();
    platform::ProgramOutput output = platform::RunProgram(request);
    if (!output.started) throw FileTypeError("Cannot start " + program + ".");
    // A tool that starts but fails is an error as well, and its own output is passed on as the
    // explanation.
    if (output.exitCode != 0)
        throw FileTypeError(tool + " failed (exit code " + std::to_string(output.exitCode) + "): " +
                            platform::Trim(output.output));
}

}  // namespace

TFileTypeRegistration FileTypeRegistrationFor(const std::string& extension, const std::string& typeName,
                                              const std::string& description, const std::string& iconPath,
                                              const std::string& commandPath, const XdgHomes& homes) {
    TFileTypeRegistration registration;
    std::string bare;
    // Dots are dropped and one is put back later, so "ftp" and ".ftp" give the same registration.
    for (char c : extension)
        if (c != '.') bare += c;
    // The returned registration is still empty, and RegisterFileType takes its empty extension as
    // the sign to do nothing.
    if (bare.empty() || commandPath.empty()) return registration;
    // The extension becomes part of a glob pattern, where these characters would match other names
    // than the one meant.
    if (bare.find_first_of("/*?[]") != std::string::npos)
        throw FileTypeError("The extension " + extension + " cannot name a file type.");

    registration.extension = "." + bare;
    // With no type name, ".ftp" becomes "ftp_auto_file".
    registration.typeName = typeName.empty() ? bare + "_auto_file" : typeName;
    // The token names both files and the type. A slash in the type name turns into "-", so the
    // files stay directly in their folders.
    const std::string token = TypeToken(registration.typeName);
    registration.mimeType = "application/x-" + token;
    registration.packagePath = homes.dataHome + "/mime/packages/" + token + ".xml";
    registration.desktopPath = homes.dataHome + "/applications/" + token + ".desktop";

    registration.packageText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + registration.mimeType + "\">\n"
        "    <comment>" + XmlText(description) + "</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <glob pattern=\"*" + XmlText(registration.extension) + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";

    DesktopEntry entry;
    entry.set("Type", "Application");
    entry.set("Name", description.empty() ? registration.typeName : description);
    // The command is quoted while %f stays bare, since the desktop replaces it with the opened
    // file only outside quotes.
    entry.set("Exec", ExecLine({commandPath}, "%f"));
    if (!iconPath.empty()) entry.set("Icon", iconPath);
    // The value is a list, in which each item ends with a semicolon.
    entry.set("MimeType", registration.mimeType + ";");
    entry.set("NoDisplay", "true");
    entry.set("Terminal", "false");
    try {
        registration.desktopText = FormatDesktopEntry(entry);
    } catch (const DesktopEntryError& error) {
        // A control character in the description or a path ends up here; callers then need to
        // handle one error type only.
        throw FileTypeError(error.what());
    }
    return registration;
}

void RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                      const std::string& iconPath, const std::string& commandPath, const XdgHomes& homes) {
    TFileTypeRegistration registration =
        FileTypeRegistrationFor(extension, typeName, description, iconPath, commandPath, homes);
    if (registration.extension.empty()) return;
    WriteFile(registration.packagePath, registration.packageText);
    WriteFile(registration.desktopPath, registration.desktopText);
    // Both files must exist before the tools run: the first tool reads the package folder, and the
    // second makes the desktop entry the default for the new type.
    RunTool("update-mime-database", "shared-mime-info", {homes.dataHome + "/mime"}, homes);
    RunTool("xdg-mime", "xdg-utils",
            {"default", std::filesystem::path(registration.desktopPath).filename().string(), registration.mimeType},
            homes);
}

std::string FileAssociationQuestion() {
    return "  This option will make Zenthor the default application\r"
           "for servicing .FTP script files. \r"
           "  This will make you able to simply Double-click on such a file\r"
           "in Explorer to execute it. \r"
           "  Other programs will be able to execute such scripts, like, f.ex., \r"
           "Windows Scheduler, etc, etc...\r"
           "\r"
           "Do you want to continue?";
}

void ApplyVorlaneFileType(const std::string& programFolder, const XdgHomes& homes) {
    const std::string runner = RunnerPath(programFolder);
    // The type name gives the token "ftp-scripts", hence the type application/x-ftp-scripts and
    // the entry ftp-scripts.desktop. Changing that name would register a second type beside the
    // old one.
    RegisterFileType(".ftp", "FTP scripts", "Quenvalt's FTP Script-Vorlane", runner, runner, homes);
}

}  // namespace editor
