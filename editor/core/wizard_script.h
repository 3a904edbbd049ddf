#pragma once
// The script the wizard writes into the editor on "Finish", and the settings it keeps between
// openings. The settings never hold a password.
#include <string>
#include <system_error>
#include <string_view>
#include <vector>

namespace editor {

struct WizardDialup {
    bool doNotDialUp = false;
    std::string entry;
    std::string user;
    std::string password;
};

struct WizardHost {
    std::string host;
    std::string user = "anonymous";
    std::string password;
    std::string port = "21";
    std::string timeout = "60";
    bool viaProxy = false;
    std::string proxy;
    std::string proxyPort = "21";
};

struct WizardPages {
    std::vector<std::string> description;
    WizardDialup dialup;
    WizardHost host;
    std::vector<std::string> commands;
};

// The lines of the generated script; field texts are written as typed (inside quotes the way
// the runner reads them back), passwords in clear (saving the script stores them scrambled).
std::vector<std::string> GenerateScript(const WizardPages& pages);

// The lines of a multi-line text field: a final line break ends the last line, no text has none.
std::vector<std::string> MemoLines(std::string_view text);

struct WizardStoredSettings {
    bool doNotDialUp = false;
    std::string dialEntry;
    std::string dialUser;
    bool viaProxy = false;
    std::string proxy;
    std::string proxyPort = "21";
    // Window placement; -1 when none was stored.
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;
    bool maximized = false;
};

inline constexpr std::string_view WizardSection = "TScriptWizard";

// "<editor executable name>.INI" in the program folder.
std::string WizardIniPath();

WizardStoredSettings LoadWizardSettings(const std::string& iniPath);
// The error when the file could not be written (a read-only one is refused).
[[nodiscard]] std::error_code SaveWizardSettings(const std::string& iniPath, const WizardStoredSettings& settings);

}  // namespace editor
