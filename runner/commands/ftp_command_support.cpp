#include "runner/commands/ftp_command_support.h"

#include "platform/text.h"
#include "runner/run/script_runner.h"
#include "runner/script/conversions.h"

#include <array>
#include <utility>

namespace runner {

bool RequireFtpConnection(ScriptRunner& runner) {
    if (runner.Session.FTP->IsConnected()) return true;
    runner.Log.WriteLog("   ---> Error: Not connected to a server!");
    runner.State.LastSuccess = false;
    return false;
}

int TimeoutRuleMs(std::string_view text, int fallbackMs) {
    std::optional<int> number = TryStrToInt(platform::Trim(text));
    if (!number) return fallbackMs;
    if (*number < 0) return 0;
    return *number < 1000 ? *number * 1000 : *number;
}

int PortSetting(std::string_view text) { return TryStrToInt(platform::Trim(text)).value_or(21); }

ftpclient::TFtpServerType ServerTypeOfName(std::string_view name) {
    using ftpclient::TFtpServerType;
    static constexpr std::array<std::pair<std::string_view, TFtpServerType>, 13> kNames{{
        {"UNIX", TFtpServerType::fstUnix},
        {"NT/Dos", TFtpServerType::fstNtDos},
        {"Netware", TFtpServerType::fstNetware},
        {"OS2", TFtpServerType::fstOs2},
        {"VMSMultinet", TFtpServerType::fstVmsMultinet},
        {"VMSUCX", TFtpServerType::fstVmsUcx},
        {"MVS", TFtpServerType::fstMvs},
        {"Mac", TFtpServerType::fstMac},
        {"QVT", TFtpServerType::fstQvt},
        {"NCSA", TFtpServerType::fstNcsa},
        {"VM", TFtpServerType::fstVm},
        {"VMVPS", TFtpServerType::fstVmVps},
        {"HP3000", TFtpServerType::fstHp3000},
    }};
    for (const auto& [text, type] : kNames)
        if (platform::SameText(name, text)) return type;
    return TFtpServerType::fstAuto;
}

}  // namespace runner
