// The "SERVERTYPE=" names as the runner reads them from the one server-type table.
#include "ftpclient/listing/server_type_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using ftpclient::ServerTypeOfName;
using ftpclient::TFtpServerType;

// Letter case is ignored, but nothing else is forgiven: " UNIX" with its leading blank, the
// unlisted "Linux" and the empty name come back as fstAuto.
TEST(ServerTypeOfName, KnowsItsNamesInAnyCase) {
    struct Row { const char* name; TFtpServerType type; };
    const Row rows[] = {
        {"UNIX", TFtpServerType::fstUnix},       {"unix", TFtpServerType::fstUnix},
        {"NT/Dos", TFtpServerType::fstNtDos},    {"nt/dos", TFtpServerType::fstNtDos},
        {"Netware", TFtpServerType::fstNetware}, {"OS2", TFtpServerType::fstOs2},
        {"VMSMultinet", TFtpServerType::fstVmsMultinet}, {"VMSUCX", TFtpServerType::fstVmsUcx},
        {"MVS", TFtpServerType::fstMvs},         {"Mac", TFtpServerType::fstMac},
        {"QVT", TFtpServerType::fstQvt},         {"NCSA", TFtpServerType::fstNcsa},
        {"VM", TFtpServerType::fstVm},           {"VMVPS", TFtpServerType::fstVmVps},
        {"HP3000", TFtpServerType::fstHp3000},   {"Linux", TFtpServerType::fstAuto},
        {"", TFtpServerType::fstAuto},           {"Auto", TFtpServerType::fstAuto},
        {"Automatic detect", TFtpServerType::fstAuto}, {" UNIX", TFtpServerType::fstAuto},
    };
    for (const Row& row : rows) EXPECT_EQ(ServerTypeOfName(row.name), row.type) << row.name;
}

// No name or code stands twice, so no row hides another in any case.
TEST(ServerTypes, EachRowHasItsOwnNameAndCode) {
    for (const ftpclient::ServerTypeRow& row : ftpclient::ServerTypes) {
        // The count includes the row itself, so 1 means that no other row carries its type. The
        // name check below relies on this to tell two rows apart.
        const auto sameType = std::ranges::count_if(ftpclient::ServerTypes, [&](const auto& other) { return other.type == row.type; });
        EXPECT_EQ(sameType, 1) << row.name;
        // Two rows whose names differ only in case would compete for the same spelling. The one
        // that lost would get the other's type back here, and as types are unique, the comparison
        // would fail.
        for (const std::string& spelled : {std::string(row.name), platform::UpperCase(row.name), platform::LowerCase(row.name)})
            EXPECT_EQ(ServerTypeOfName(spelled), row.type) << spelled;
    }
}

}  // namespace
