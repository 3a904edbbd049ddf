/*
 * Creates, lists and removes the launcher and link pairs in the Send-To folder, and writes the
 * template script for such an item. AddSendToItem puts the script's path in brackets into the
 * link's description, and SendToEntriesOf finds the pair again by searching descriptions for that
 * bracketed text without regard to case. The entries it returns are what RemoveSendToEntry takes.
 * Adding runs in a fixed order of checks, copy, link and patches, with a guard object that takes
 * back new files if a step fails.
 */
#include "editor/core/send_to.h"

#include "editor/core/deploy_paths.h"
#include "editor/core/script_quoting.h"
#include "editor/core/script_text_file.h"
#include "editor/core/shell_link.h"
#include "editor/core/text_tools.h"
#include "platform/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace editor {

namespace {

std::string SendToFolder(const XdgHomes& homes) { return ShellFolderPath(sfSendToFtp, homes); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// True only for a direct child of `folder`: both folders are resolved through symbolic links and
// ".." before they are compared. The last part of `path` is not resolved, so a link lying in the
// folder counts as inside. A folder that cannot be resolved gives false.
bool InsideFolder(const std::string& path, const std::string& folder) {
    std::error_code error;
    auto canonicalFolder = std::filesystem::canonical(folder, error);
    if (error) return false;
    auto canonicalParent = std::filesystem::canonical(std::filesystem::path(path).parent_path(), error);
    return !error && canonicalParent == canonicalFolder;
}

// The files of `paths` that do not exist yet; removed again unless the work that makes them
// is kept.
class NewFiles {
public:
    // Must be constructed before the work starts, since it records what is missing at that moment.
    // lstat makes a dangling symbolic link count as existing, and an error other than ENOENT
    // leaves the path off the list, so in doubt a file is not deleted.
    explicit NewFiles(const std::vector<std::string>& paths) {
        for (const auto& path : paths) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) created_.push_back(path);
        }
    }
    // Runs on an early return as well as on an exception. A recorded path may never have been
    // created, so the result of unlink is ignored.
    ~NewFiles() {
        if (!kept_)
            for (const auto& path : created_) ::unlink(path.c_str());
    }
    // A copy would carry its own `kept_` and could delete files that the other object had kept.
    NewFiles(const NewFiles&) = delete;
    NewFiles& operator=(const NewFiles&) = delete;
    void keep() { kept_ = true; }

private:
    std::vector<std::string> created_;
    bool kept_ = false;
};

}  // namespace

// The line is lowercased first, so the texts searched for must be written in lower case. "%%param"
// may stand anywhere in the line, while rfind with position 0 accepts "allparams" only at its
// start.
bool ScriptUsesParameters(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        const std::string text = platform::LowerCase(platform::Trim(line));
        if (!text.empty() && text.front() == ';') return false;
        return text.find("%%param") != std::string::npos || text.rfind("allparams", 0) == 0;
    });
}

// The closing bracket ends the path, so the key of "/a/up" does not match a description holding
// "[/a/up2]". For the quoted path "/a/up" the key is [/A/UP].
std::string SendToScriptKey(const std::string& scriptPath) {
    return "[" + platform::UpperCase(platform::Trim(TrimQuotes(scriptPath))) + "]";
}

std::vector<SendToEntry> SendToEntriesOf(const std::string& scriptPath, const XdgHomes& homes) {
    const std::string folder = SendToFolder(homes);
    const std::string key = SendToScriptKey(scriptPath);
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty range, so the script simply
    // has no entries.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        if (platform::LowerCase(item.path().extension().string()) == LinkExtension) names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the list, and the first entry that
    // FindSendToItem picks, the same from call to call.
    std::sort(names.begin(), names.end());

    std::vector<SendToEntry> entries;
    // One link object serves all names, since each successful Load overwrites Description and
    // Target.
    TPBShellLink link(homes);
    link.SetShellFolder(sfSendToFtp);
    for (const auto& name : names) {
        try {
            link.SetFileName(folder + "/" + name);
            link.Load();
        } catch (const EPBShellLink&) {
            continue;
        }
        if (platform::UpperCase(link.Description).find(key) == std::string::npos) continue;
        // The extension was matched above, so its length can be cut off: "Upload.desktop" has 14
        // characters, less 8 leaves "Upload".
        entries.push_back({folder + "/" + name, link.Target, name.substr(0, name.size() - LinkExtension.size())});
    }
    return entries;
}

std::string FindSendToItem(const std::string& scriptPath, const XdgHomes& homes) {
    std::vector<SendToEntry> entries = SendToEntriesOf(scriptPath, homes);
    return entries.empty() ? "" : entries.front().name + std::string(LinkExtension);
}

void CheckSendToDescription(const std::string& description) {
    // "." and ".." name folders, so no launcher could be written under them.
    if (description.empty() || description == "." || description == "..")
        throw std::invalid_argument("Please provide a description: it names the Send-To menu item.");
    // The cast keeps the bytes of UTF-8 letters, negative where char is signed, from counting as
    // control characters.
    for (char c : description)
        if (c == '/' || static_cast<unsigned char>(c) < 32 || c == 127)
            throw std::invalid_argument("The description names a file: it cannot hold \"/\" or control characters.");
}

bool AddSendToItem(const std::string& description, const std::string& scriptPath, const std::string& programFolder,
                   TFileCopy& fileCopy, const XdgHomes& homes, const TEngineStub::StepPleaseWait& step) {
    // Comes first because the description becomes part of two file paths below.
    CheckSendToDescription(description);
    TPBShellLink link(homes);
    // The folder kind has to be set before the name, because SetFileName builds the full path from
    // it.
    link.SetShellFolder(sfSendToFtp);
    link.SetFileName(description + std::string(LinkExtension));  // creates the Send-To folder
    const std::string launcher = SendToFolder(homes) + "/" + description;
    // A launcher left without its link would be a menu item that Remove cannot find.
    NewFiles created({launcher, link.FileName()});

    link.Description = description + " [" + TrimQuotes(scriptPath) + "]";
    link.WorkingDir = programFolder + "/Scripts";
    link.Target = launcher;
    link.Arguments.clear();
    // Before the copy: a launcher that replaced another script's and then got no link would leave
    // that script's menu item running the bare stub.
    link.RequireStorable(link.FileName());

    fileCopy.SetSourceFile(LauncherStubPath(programFolder));
    fileCopy.SetTargetFile(launcher);
    // Returning here also runs the destructor of `created`, which removes a launcher that was not
    // there before.
    if (!fileCopy.Execute()) return false;
    link.Save();

    TEngineStub stub(launcher, step);
    // Quotes are stripped before new ones are added, so a path that arrives quoted is not quoted
    // twice.
    stub.PatchLauncherScriptPath(Quoted(TrimQuotes(scriptPath)));
    stub.PatchLauncherRunnerPath(Quoted(TrimQuotes(RunnerPath(programFolder))));
    MarkExecutable(launcher);
    // Has to stay the last step: an exception from the link, the patches or MarkExecutable must
    // still find the new files unkept.
    created.keep();
    return true;
}

// lstat with S_ISREG refuses a folder or a symbolic link as launcher. If the launcher cannot be
// deleted the link stays, so the entry is still listed and can be tried again.
bool RemoveSendToEntry(const SendToEntry& entry, const XdgHomes& homes) {
    struct stat info {};
    if (!InsideFolder(entry.launcherPath, SendToFolder(homes)) || ::lstat(entry.launcherPath.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return false;
    if (::unlink(entry.launcherPath.c_str()) != 0) return false;
    return ::unlink(entry.linkPath.c_str()) == 0;
}

// The login values are placeholders for the user to fill in. The ALLPARAMS line makes
// ScriptUsesParameters true for this script. Folder and message go through QuotedArgument because
// they hold text from the caller.
std::vector<std::string> SendToTemplateLines(const std::string& remoteFolder, const std::string& host) {
    const std::string& R = remoteFolder;
    return {
        "; ******* First provide the Login information...", "",
        "; Dialup to provider...", "DialEntry=\"<Your entry here>\"", "DialLoginUser=\"<Your dialup username here>\"",
        "DialLoginPassword=\"<Your password here>\"", ";",
        "; Host connect information...", "Host=\"<Your FTP host here>\"", "Port=\"<Your FTP Port number here>\"",
        "User=\"<Your FTP username here>\"", "Password=\"<Your FTP password here>\"", "ServerType=\"Auto\"",
        "Timeout=60", ";",
        "; Proxy information...", "; Proxy=\"<Your Proxy server here - if any>\"",
        "; ProxyPort=\"<Your Proxy port here - if any>\"",
        "", "; *******  ...and then connect to FTP host...", "connect", "", ";",
        "; Remote folder...", " Remote-CD " + QuotedArgument(R),
        "; *******  Command sequence...", "; *******  REMEMBER: USE BINARY AND/OR ASCII depending on filetypes...",
        "binary", "; This commandline generates a send to all files sent as parameters:",
        "ALLPARAMS send \"%%ALLPAR%%\" \"%%NAMEPAR%%\"", "if success then", "   goto \"Done\"", "endif",
        "Message " + QuotedArgument("Unable to send to directory '" + R + "' on host '" + host + "' !"), "", ":Done",
        "", "",
        "; An example sequence:", ";    remote-cd  \"/ftp/pub\"", ";    ascii",
        ";    send \"c:\\program files\\xxx.dat\"  \"xxxnew.dat\"", ";    binary",
        ";    get \"xxx.dat\" \"c:\\program files\\xxx.dat\"", ";    chmod 755  \"xxxnew.dat\"",
        ";    remote-delete \"xxx.dat\"", ";    remote-rename \"xxxnew.dat\" \"xxx.dat\"",
        ";    if local-exists(\"c:\\program files\\myfile.doc\") then", ";       local-delete \"c:\\program files\\myfile.doc\"",
        ";    endif", ";    if remote-exists(\"/ftp/pub/myfile.doc\") then",
        ";       get \"/ftp/pub/myfile.doc\" \"c:\\program files\\myfile.doc\"", ";       remote-delete \"/ftp/pub/myfile.doc\"",
        ";    endif", "",
        "; *******  Afterwards, disconnect from host!", "disconnect", "",
        "; *******  At last, Hangup Internet connection!", "Hangup", "",
    };
}

void WriteSendToTemplate(const std::string& path, const std::string& remoteFolder) {
    // The explicit length 3 puts the NUL character into the search set; without it the string
    // would end before the NUL.
    if (remoteFolder.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw std::invalid_argument("The remote directory cannot hold a line break.");
    SaveScriptText(path, SendToTemplateLines(remoteFolder));
}

}  // namespace editor
