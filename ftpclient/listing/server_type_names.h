#pragma once
// The one table of the server types a script names after "SERVERTYPE=": the runner reads the
// names from it, and the editor's server-type menu and list and the script wizard offer theirs.
#include "ftpclient/listing/server_type.h"
#include "platform/text.h"

#include <array>
#include <string_view>

namespace ftpclient {

struct ServerTypeRow {
    std::string_view name;         // as a script writes it
    TFtpServerType type;
    std::string_view menuCaption;  // in the editor's server-type menu; empty: the editor offers it nowhere
    std::string_view listCaption;  // in the editor's server-type list
    bool inWizard;                 // offered by the script wizard's list
};

// In the order of the editor's menu and lists.
inline constexpr std::array<ServerTypeRow, 14> ServerTypes{{
    {"Auto", TFtpServerType::fstAuto, "&Automatix detect", "Automatic detect", true},
    {"UNIX", TFtpServerType::fstUnix, "Unix compatible", "UNIX", true},
    {"NT/Dos", TFtpServerType::fstNtDos, "NT/Dos", "NT/Dos", true},
    {"OS2", TFtpServerType::fstOs2, "OS2", "OS2", false},
    {"VMSMultinet", TFtpServerType::fstVmsMultinet, "VMS Multinet", "VMSMultinet", true},
    {"VMSUCX", TFtpServerType::fstVmsUcx, "VMS UCX", "VMSUCX", true},
    {"MVS", TFtpServerType::fstMvs, "IBM MVS", "MVS", true},
    {"Mac", TFtpServerType::fstMac, "MAC Ftpd", "Mac", true},
    {"QVT", TFtpServerType::fstQvt, "QVT", "QVT", true},
    {"NCSA", TFtpServerType::fstNcsa, "NCSA", "NCSA", true},
    {"VM", TFtpServerType::fstVm, "VM", "VM", true},
    {"VMVPS", TFtpServerType::fstVmVps, "VMVPS", "VMVPS", true},
    {"HP3000", TFtpServerType::fstHp3000, "HP3000", "HP3000", true},
    {"Netware", TFtpServerType::fstNetware, "", "", false},
}};

// The "SERVERTYPE=" name compared without regard to case; any other text gives fstAuto.
[[nodiscard]] inline TFtpServerType ServerTypeOfName(std::string_view name) {
    for (const ServerTypeRow& row : ServerTypes)
        if (platform::SameText(name, row.name)) return row.type;
    return TFtpServerType::fstAuto;
}

}  // namespace ftpclient
