#pragma once
// TPBShellLink: a link file with target, arguments, working folder, description, show state and
// hot key. On Linux a link is a Desktop Entry file (".desktop"); a folder kind places it in one
// of the user's folders. Errors are EPBShellLink with French or English texts.
#include "editor/core/xdg_folders.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace editor {

class EPBShellLink : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TLangType : std::uint8_t { ltFrench = 0, ltEnglish = 1 };

enum TShellFolder : std::uint8_t {
    sfNone = 0, sfDesktop, sfFavorites, sfFonts, sfPersonal, sfPrograms, sfRecent,
    sfSendTo, sfSendToFtp, sfStartMenu, sfStartup, sfTemplates
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// The class library's shortcut: a virtual key with these state bits.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

inline constexpr std::string_view LinkExtension = ".desktop";

// The folder of a kind; empty for sfNone and for kinds the desktop has no folder for.
std::string ShellFolderPath(TShellFolder kind, const XdgHomes& homes);

class TPBShellLink {
public:
    explicit TPBShellLink(XdgHomes homes = XdgHomes::FromEnvironment());

    std::string Arguments;
    std::string Description;
    std::string Target;
    std::string WorkingDir;

    TShortCut HotKey() const;
    void SetHotKey(TShortCut shortcut);
    std::uint16_t HotKeyWord() const { return hotKey_; }

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name);

    TLangType LangType() const { return langType_; }
    void SetLangType(TLangType language);

    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    std::int32_t ShowCommand() const { return showCommand_; }

    TShellFolder ShellFolder() const { return shellFolder_; }
    void SetShellFolder(TShellFolder kind);

    void SaveToFile(const std::string& name);
    // Raises the write error that SaveToFile would for texts or a name it cannot store.
    void RequireStorable(const std::string& name) const;
    void LoadFromFile(const std::string& name);
    // Raises the "link not found" text when FileName does not exist.
    void Load();
    void Save();

private:
    std::string folderOf(TShellFolder kind, bool create) const;

    XdgHomes homes_;
    std::string fileName_;
    TLangType langType_ = ltFrench;
    std::int32_t showCommand_ = 1;
    std::uint16_t hotKey_ = 0;
    TShellFolder shellFolder_ = sfNone;
};

}  // namespace editor
