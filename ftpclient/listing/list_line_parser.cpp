/*
 * Turns one listing line into an entry by handing it to the parser the server type selects. The
 * entry is emptied first, because parsers set only some fields and a reused entry would otherwise
 * keep values from the line before. VMS lines must come in listing order, since their parser
 * carries text between calls.
 */
#include "ftpclient/listing/list_line_parser.h"

#include "ftpclient/listing/line_parsers.h"

namespace ftpclient {

bool ListLineParser::ParseListLine(TFtpServerType type, std::string_view line, ListEntry& entry) {
    entry = ListEntry();
    using enum TFtpServerType;
    switch (type) {
        case fstUndetermined:
        case fstUnix: return ParseUnixLine(line, context_, entry);
        case fstVmsMultinet:
        case fstVmsUcx: return ParseVmsLine(line, VmsPendingLine, context_, entry);
        case fstMvs: return ParseMvsLine(line, context_, entry);
        case fstVm: return ParseVmLine(line, entry);
        case fstVmVps: return ParseVmVpsLine(line, entry);
        case fstNtDos: return ParseNtDosLine(line, context_, entry);
        case fstHp3000: return ParseHp3000Line(line, context_, entry);
        case fstOs2: return ParseOs2Line(line, entry);
        case fstNetware: return ParseNetwareLine(line, context_, entry);
        case fstAuto:
        case fstMac:
        case fstQvt:
        case fstNcsa: return true;  // no entries
    }
    // The unnamed codes: 3, 4 and 5 parse as UNIX, 10, 13 and the rest give no entries.
    const auto code = static_cast<int>(type);
    // The true result leaves the entry as emptied above: code 10 yields true with an empty name,
    // so nothing is added.
    return code >= 3 && code <= 5 ? ParseUnixLine(line, context_, entry) : true;
}

}  // namespace ftpclient
