#pragma once
// The listing format of the server: selects the line parser.
#include <cstdint>

namespace ftpclient {

// Codes 3, 4, 5, 10 and 13 have no name; they still select a parser (see ParseListLine).
enum class TFtpServerType : std::uint8_t {
    fstUndetermined = 0,
    fstAuto = 1,
    fstUnix = 2,
    fstVmsMultinet = 6,
    fstVmsUcx = 7,
    fstMvs = 8,
    fstMac = 9,
    fstQvt = 11,
    fstNcsa = 12,
    fstVm = 14,
    fstVmVps = 15,
    fstNtDos = 16,
    fstHp3000 = 17,
    fstOs2 = 18,
    fstNetware = 19,
};

}  // namespace ftpclient
