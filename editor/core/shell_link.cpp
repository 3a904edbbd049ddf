/*
 * Keeps a link's fields in memory and stores them as a desktop entry file. SetShellFolder and
 * SetFileName together decide the path; Save and Load work on that path, while SaveToFile and
 * LoadFromFile take any name and leave FileName alone. Target and arguments are written twice, as
 * an Exec line for the desktop and as separate keys for reading back. Failures are raised through
 * Raise, whose language is shared by all link objects.
 */
#include "editor/core/shell_link.h"

#include "editor/core/desktop_entry.h"
#include "platform/text.h"
#include "platform/windows_command_line.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>

namespace editor {

namespace {

// The five texts are shared by every link component; the language setter switches them.
enum LinkText { CreateFailed, NoFileInterface, WriteError, ReadError, NotFound };
// The order must follow LinkText, whose values index both arrays.
const std::array<std::string, 5> kFrench = {"\"CoCreateInstance\" a échoué.", "\"PersistFile QueryInterface\" a échoué.",
                                            "Erreur en écriture.", "Erreur en lecture.", "Lien non trouvé."};
const std::array<std::string, 5> kEnglish = {"\"CoCreateInstance\" failed.", "\"PersistFile QueryInterface\" failed.",
                                             "Write error.", "Read error.", "Link not found."};
const std::array<std::string, 5>* gTexts = &kFrench;

[[noreturn]] void Raise(LinkText text) { throw EPBShellLink((*gTexts)[text]); }

// Both limits count bytes, so an accented letter in UTF-8 uses up two.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxName = 259;

std::string FilePart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks at the file part alone, so a dot in a folder name is no extension: "a.b/c" gives an empty
// text.
std::string ExtensionOf(const std::string& path) {
    std::string name = FilePart(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

std::string LinkName(const std::string& path) {
    std::string name = FilePart(path);
    if (platform::SameText(ExtensionOf(name), LinkExtension)) name.resize(name.size() - LinkExtension.size());
    return name;
}

// The target goes in as one element and is never split at its blanks. The "x " stands in for a
// program name, which the split returns first and the insert skips.
std::vector<std::string> ExecArguments(const std::string& target, const std::string& arguments) {
    std::vector<std::string> exec{target};
    if (!platform::Trim(arguments).empty()) {
        std::vector<std::string> split = platform::SplitCommandLine("x " + arguments);
        exec.insert(exec.end(), split.begin() + 1, split.end());
    }
    return exec;
}

}  // namespace

std::string ShellFolderPath(TShellFolder kind, const XdgHomes& homes) {
    switch (kind) {
    case sfDesktop: return homes.userDir("DESKTOP", "Desktop");
    case sfFonts: return homes.dataHome + "/fonts";
    case sfPersonal: return homes.userDir("DOCUMENTS", "Documents");
    case sfPrograms:
    case sfStartMenu: return homes.dataHome + "/applications";
    case sfSendTo: return homes.sendToFolder();
    case sfSendToFtp: return homes.sendToFolder() + "/Zenthor";
    case sfStartup: return homes.configHome + "/autostart";
    case sfTemplates: return homes.userDir("TEMPLATES", "Templates");
    case sfNone:
    case sfFavorites:
    case sfRecent: return "";
    }
    // Reached only by a value outside the enumerators, which the enum's underlying type can hold.
    return "";
}

// Setting the language here changes the shared texts, so constructing a link switches the messages
// of all existing links to French too.
TPBShellLink::TPBShellLink(XdgHomes homes) : homes_(std::move(homes)) { SetLangType(ltFrench); }

// Only the sfSendToFtp folder is ever created, and a failure to create it is not reported here:
// the path is returned either way.
std::string TPBShellLink::folderOf(TShellFolder kind, bool create) const {
    std::string folder = ShellFolderPath(kind, homes_);
    if (create && kind == sfSendToFtp) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return folder;
}

// With a folder kind set, any folder in `name` is replaced: under sfSendToFtp "/tmp/Up" becomes
// "Up.desktop" in the Zenthor folder. Without a kind the path is kept as given.
void TPBShellLink::SetFileName(const std::string& name) {
    if (name == fileName_) return;
    std::string value = name;
    if (shellFolder_ != sfNone) {
        // A kind without a folder keeps the bare name rather than one at the root.
        std::string folder = folderOf(shellFolder_, true);
        value = folder.empty() ? FilePart(value) : folder + "/" + FilePart(value);
    }
    // Another extension is kept and extended: "Up.scr" becomes "Up.scr.desktop".
    if (!platform::SameText(ExtensionOf(value), LinkExtension)) value += LinkExtension;
    // An empty name has become a bare ".desktop" by now. Clearing it makes Load raise "not found"
    // and Save raise the write error.
    if (platform::SameText(FilePart(value), LinkExtension)) value.clear();
    fileName_ = value;
}

// Moves the current name into the new folder without creating that folder or adding the extension.
// With no name set yet the result ends in "/", so SetFileName should follow. sfNone leaves the
// path as it is.
void TPBShellLink::SetShellFolder(TShellFolder kind) {
    if (kind == shellFolder_) return;
    shellFolder_ = kind;
    if (kind == sfNone) return;
    std::string folder = folderOf(kind, false);
    fileName_ = folder.empty() ? FilePart(fileName_) : folder + "/" + FilePart(fileName_);
}

void TPBShellLink::SetLangType(TLangType language) {
    langType_ = language;
    gTexts = language == ltEnglish ? &kEnglish : &kFrench;
}

// A loaded value other than 3 or 7 reads as normal, yet showCommand_ keeps it and a later save
// writes it back unchanged.
TWindowState TPBShellLink::WindowState() const {
    if (showCommand_ == 3) return wsMaximized;
    if (showCommand_ == 7) return wsMinimized;
    return wsNormal;
}

void TPBShellLink::SetWindowState(TWindowState state) {
    showCommand_ = state == wsMaximized ? 3 : state == wsMinimized ? 7 : 1;
}

TShortCut TPBShellLink::HotKey() const {
    const unsigned flags = hotKey_ >> 8;
    TShortCut shortcut = hotKey_ & 0xFF;
    if (flags & 1) shortcut |= scShift;
    if (flags & 2) shortcut |= scCtrl;
    if (flags & 4) shortcut |= scAlt;
    return shortcut;
}

// The key stays in the low byte and the state bits move to bits 0 to 2 of the high byte: shift and
// control with key 0x41 is 0x6041 as a shortcut and 0x0341 as stored. HotKey reverses this.
void TPBShellLink::SetHotKey(TShortCut shortcut) {
    unsigned flags = ((shortcut & scShift) ? 1 : 0) | ((shortcut & scCtrl) ? 2 : 0) | ((shortcut & scAlt) ? 4 : 0);
    hotKey_ = static_cast<std::uint16_t>((shortcut & 0xFF) + 256 * flags);
}

void TPBShellLink::RequireStorable(const std::string& name) const {
    // Longer texts are refused rather than cut: a cut path would point somewhere else.
    for (const std::string* text : {&Description, &Target, &WorkingDir, &Arguments})
        if (text->size() > kMaxText) Raise(WriteError);
    if (name.empty() || name.size() > kMaxName) Raise(WriteError);
}

void TPBShellLink::SaveToFile(const std::string& name) {
    RequireStorable(name);
    try {
        DesktopEntry entry;
        entry.set("Type", "Application");
        entry.set("Name", LinkName(name));
        entry.set("Comment", Description);
        // "%F" is the desktop entry code that the file manager replaces with the selected files,
        // which is how they reach the target as parameters.
        entry.set("Exec", ExecLine(ExecArguments(Target, Arguments), "%F"));
        if (!WorkingDir.empty()) entry.set("Path", WorkingDir);
        entry.set("Terminal", "false");
        // These keys hold the plain texts, so loading gets them back without splitting Exec and
        // without taking "%F" for an argument.
        entry.set("X-Zenthor-Target", Target);
        entry.set("X-Zenthor-Arguments", Arguments);
        entry.set("X-Zenthor-ShowCommand", std::to_string(showCommand_));
        entry.set("X-Zenthor-HotKey", std::to_string(hotKey_));
        WriteDesktopEntryFile(name, entry);
    } catch (const DesktopEntryError&) {
        Raise(WriteError);
    }
}

// The texts are assigned before the numbers are parsed, so after a read error the fields may be a
// mix of old and new values and should not be used.
void TPBShellLink::LoadFromFile(const std::string& name) {
    DesktopEntry entry;
    try {
        entry = ReadDesktopEntryFile(name);
    } catch (const DesktopEntryError&) {
        Raise(ReadError);
    }
    Description = entry.get("Comment").value_or("");
    if (auto target = entry.get("X-Zenthor-Target")) {
        Target = *target;
        Arguments = entry.get("X-Zenthor-Arguments").value_or("");
    } else {
        // A desktop entry of another program: its Exec line gives target and arguments.
        std::vector<std::string> exec = SplitExecLine(entry.get("Exec").value_or(""));
        Target = exec.empty() ? "" : exec.front();
        Arguments.clear();
        for (std::size_t i = 1; i < exec.size(); ++i) {
            if (!Arguments.empty()) Arguments += ' ';
            // An argument with blanks is quoted so that it stays one when Arguments is split
            // again: "prog", "a b", "c" gives the target prog and the arguments "a b" c.
            Arguments += exec[i].find_first_of(" \t\"") == std::string::npos ? exec[i] : "\"" + exec[i] + "\"";
        }
    }
    WorkingDir = entry.get("Path").value_or("");
    try {
        // The defaults for missing keys equal the members' initial values. Text that is no number
        // makes stoi or stoul throw, which becomes the read error.
        showCommand_ = std::stoi(entry.get("X-Zenthor-ShowCommand").value_or("1"));
        hotKey_ = static_cast<std::uint16_t>(std::stoul(entry.get("X-Zenthor-HotKey").value_or("0")));
    } catch (const std::exception&) {
        Raise(ReadError);
    }
}

void TPBShellLink::Load() {
    // Checked apart from reading, so that a missing file gets a different message from an
    // unreadable one. stat follows symbolic links, so a dangling one counts as not found.
    struct stat info {};
    if (fileName_.empty() || ::stat(fileName_.c_str(), &info) != 0) Raise(NotFound);
    LoadFromFile(fileName_);
}

void TPBShellLink::Save() { SaveToFile(fileName_); }

}  // namespace editor
