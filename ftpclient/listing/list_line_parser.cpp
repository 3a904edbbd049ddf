#include "ftpclient/listing/list_line_parser.h"

#include "ftpclient/listing/line_parsers.h"

namespace ftpclient {

bool ListLineParser::ParseListLine(TFtpServerType type, std::string_view line, ListEntry& entry) {
    entry = ListEntry();
    switch (static_cast<int>(type)) {
        case 0: case 2: case 3: case 4: case 5:  // fstUndetermined, fstUnix, unnamed codes
            return ParseUnixLine(line, context_, entry);
        case 6: case 7: return ParseVmsLine(line, VmsPendingLine, context_, entry);
        case 8: return ParseMvsLine(line, context_, entry);
        case 14: return ParseVmLine(line, entry);
        case 15: return ParseVmVpsLine(line, entry);
        case 16: return ParseNtDosLine(line, context_, entry);
        case 17: return ParseHp3000Line(line, context_, entry);
        case 18: return ParseOs2Line(line, entry);
        case 19: return ParseNetwareLine(line, context_, entry);
        default: return true;  // fstAuto, fstMac, fstQvt, fstNcsa and unnamed codes: no entries
    }
}

}  // namespace ftpclient
