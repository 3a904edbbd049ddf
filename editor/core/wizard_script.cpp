/*
 * Builds the text of a new script from the wizard's pages and loads and saves the settings the
 * wizard remembers. GenerateScript() works on the pages alone and touches no file; MemoLines()
 * cuts a text field into the kind of line list the pages hold. LoadWizardSettings() and
 * SaveWizardSettings() are a pair that share one INI section and its key names, at a path
 * WizardIniPath() can supply.
 */
#include "editor/core/wizard_script.h"

#include "editor/core/script_quoting.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "runner/script/file_names.h"

#include <unistd.h>

#include <array>

namespace editor {

namespace {

constexpr std::string_view kSeparator = "; ------";

// The value follows the key directly, so the key has to bring its own "=".
std::string Setting(std::string_view key, std::string_view value) {
    return std::string(key) + QuotedArgument(value);
}

std::string ExecutableName() {
    std::array<char, 4096> buffer{};
    // readlink() writes no terminating null, so the returned length alone marks the end of the
    // path. An error or an empty result falls back to a fixed name.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "vorlane";
    return runner::ExtractFileName(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
}

}  // namespace

std::vector<std::string> GenerateScript(const WizardPages& pages) {
    // One flag controls three blocks, the dial-up settings, Dial and Hangup, so they appear
    // together or not at all.
    const bool dial = !pages.dialup.doNotDialUp;
    const WizardHost& host = pages.host;
    std::vector<std::string> lines;
    auto add = [&lines](std::string line) { lines.push_back(std::move(line)); };

    for (const auto& line : pages.description) add("; " + line);
    add(std::string(kSeparator));
    if (dial) {
        add("; Dial up to ISP:");
        add(Setting("DialEntry=", pages.dialup.entry));
        add(Setting("DialLoginUser=", pages.dialup.user));
        add(Setting("DialLoginPassword=", pages.dialup.password));
        add(std::string(kSeparator));
    }
    // The host and proxy settings stand before Dial and connect, so the script has stated them by
    // the time those commands come.
    add(Setting("Host=", host.host));
    add(Setting("Port=", host.port));
    add(Setting("User=", host.user));
    add(Setting("Password=", host.password));
    // The one setting written without Setting(), so its text goes in without quotes.
    add("Timeout=" + host.timeout);
    add(std::string(kSeparator));
    if (host.viaProxy) {
        add(Setting("Proxy=", host.proxy));
        add(Setting("ProxyPort=", host.proxyPort));
        add(std::string(kSeparator));
    }
    if (dial) {
        add("; ******* ...Dial up if not already connected to the Internet...");
        add("Dial");
        add(std::string(kSeparator));
    }
    add("; *******  Connect to FTP host...");
    add("connect");
    add(std::string(kSeparator));
    add("; *******  Command sequence...");
    // These lines go in as they are, with no prefix or quoting added. With an empty list, connect
    // and disconnect are still written.
    for (const auto& line : pages.commands) add(line);
    add(std::string(kSeparator));
    add("; *******  Afterwards, disconnect from host!");
    add("disconnect");
    add("");
    if (dial) {
        add("; *******  At last, Hangup Internet connection!");
        add("Hangup");
        add(std::string(kSeparator));
    }
    add(std::string(kSeparator));
    add("; Script ends!");
    return lines;
}

std::vector<std::string> MemoLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Stopping at the end of the text is what keeps a final line break from adding an empty line:
    // "a\n" gives one line, while "a\n\nb" gives three, the middle one empty.
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        // Drops the carriage return of a CR LF line end; one elsewhere in the line stays.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return lines;
}

// The name follows the running executable, so a renamed copy uses a settings file of its own.
std::string WizardIniPath() { return platform::ProgramFolder() + "/" + ExecutableName() + ".INI"; }

// The key names must match those in SaveWizardSettings(); a key renamed in only one of the two
// would load as its default.
WizardStoredSettings LoadWizardSettings(const std::string& iniPath) {
    const platform::IniFile ini(iniPath);
    const auto s = WizardSection;
    WizardStoredSettings settings;
    settings.doNotDialUp = ini.readInteger(s, "CheckBox1_Checked", 0) != 0;
    settings.dialEntry = ini.readString(s, "ComboBox1_Text", "");
    settings.dialUser = ini.readString(s, "Edit1_Text", "");
    settings.viaProxy = ini.readInteger(s, "CheckBox2_Checked", 0) != 0;
    settings.proxy = ini.readString(s, "Edit8_Text", "");
    settings.proxyPort = ini.readString(s, "Edit10_Text", "21");
    settings.left = ini.readInteger(s, "Left", -1);
    settings.top = ini.readInteger(s, "Top", -1);
    settings.width = ini.readInteger(s, "Width", -1);
    settings.height = ini.readInteger(s, "Height", -1);
    // Only 2 means maximised; saving writes 2 or 0.
    settings.maximized = ini.readInteger(s, "State", 0) == 2;
    return settings;
}

// The result is that of the final save(); the single writes before it are not checked.
std::error_code SaveWizardSettings(const std::string& iniPath, const WizardStoredSettings& settings) {
    platform::IniFile ini(iniPath);
    const auto s = WizardSection;
    ini.writeInteger(s, "CheckBox1_Checked", settings.doNotDialUp ? 1 : 0);
    ini.write(s, "ComboBox1_Text", settings.dialEntry);
    ini.write(s, "Edit1_Text", settings.dialUser);
    ini.writeInteger(s, "CheckBox2_Checked", settings.viaProxy ? 1 : 0);
    ini.write(s, "Edit8_Text", settings.proxy);
    ini.write(s, "Edit10_Text", settings.proxyPort);
    ini.writeInteger(s, "Left", settings.left);
    ini.writeInteger(s, "Top", settings.top);
    ini.writeInteger(s, "Width", settings.width);
    ini.writeInteger(s, "Height", settings.height);
    ini.writeInteger(s, "State", settings.maximized ? 2 : 0);
    return ini.save();
}

}  // namespace editor
