/*
 * Works out the server type with a small state machine fed one line at a time. See either moves to
 * another stage or settles the type, after which further lines are ignored; blank lines change
 * nothing. If the listing ends unsettled, Result falls back on the guess kept in unsettled_.
 */
#include "ftpclient/listing/server_type_detection.h"

#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

#include <algorithm>

namespace ftpclient {

namespace {

using platform::StartsWithText;

bool IsNetwareLine(std::string_view line) { return StartsWithText(line, "- [") || StartsWithText(line, "d ["); }

// "total 12": the block count a UNIX or NetWare listing starts with.
bool IsTotalLine(std::string_view line) {
    if (!StartsWithText(line, "total ")) return false;
    std::string_view count = platform::TrimView(line.substr(5));
    return !count.empty() && std::all_of(count.begin(), count.end(), IsDigit);
}

// A VMS entry begins with NAME.EXT;VERSION, alone on its line when the name is long.
bool IsVmsLine(std::string_view line) {
    std::string_view trimmed = platform::TrimView(line);
    std::string_view word = trimmed.substr(0, trimmed.find_first_of(" \t"));
    std::size_t semicolon = word.find(';');
    if (semicolon == std::string_view::npos) return false;
    std::string_view name = word.substr(0, semicolon), version = word.substr(semicolon + 1);
    // "README.TXT;3" passes with version "3"; "README;3" has no dot and "README.TXT;" no version,
    // so both fail.
    return name.find('.') != std::string_view::npos && !version.empty() &&
           std::all_of(version.begin(), version.end(), IsDigit);
}

// What the first non-blank line alone tells, untrimmed.
std::optional<TFtpServerType> TypeOfFirstLine(std::string_view line) {
    if (IsNetwareLine(line)) return TFtpServerType::fstNetware;
    if (StartsWithText(line, "volume")) return TFtpServerType::fstMvs;  // also DOS's "Volume in drive"
    // Catches what IsTotalLine refuses, such as "total 12 KB" or a bare "total"; these settle UNIX
    // without waiting for a second line.
    if (StartsWithText(line, "total")) return TFtpServerType::fstUnix;
    // The index is valid because See has already turned blank lines away.
    if (IsDigit(line[0])) return TFtpServerType::fstNtDos;
    return std::nullopt;
}

}  // namespace

void ServerTypeDetector::See(std::string_view line) {
    if (settled_ || IsBlank(line)) return;
    switch (stage_) {
        case Stage::FirstLine:
            if (IsTotalLine(line)) {
                // A listing that ends here, such as a lone "total 0", stays unsettled and comes
                // out as UNIX.
                stage_ = Stage::AfterTotal;
            } else if (StartsWithText(line, "directory ")) {
                stage_ = Stage::AfterDirectoryHeading;
            } else if (!(settled_ = TypeOfFirstLine(line))) {
                SeeFirstEntry(line);
            }
            return;
        case Stage::AfterTotal:
            settled_ = IsNetwareLine(line) ? TFtpServerType::fstNetware : TFtpServerType::fstUnix;
            return;
        case Stage::AfterDirectoryHeading:
            if (IsVmsLine(line))
                SeeFirstEntry(line);
            else
                settled_ = TFtpServerType::fstUnix;
            return;
        case Stage::Entries:
            if (platform::FindText(line, "<dir>") != std::string_view::npos) settled_ = TFtpServerType::fstNtDos;
            return;
    }
}

void ServerTypeDetector::SeeFirstEntry(std::string_view line) {
    if (IsVmsLine(line)) unsettled_ = TFtpServerType::fstVmsMultinet;
    stage_ = Stage::Entries;
    // The same line goes through See again, as it may itself hold "<dir>". The stage must already
    // be Entries, or See would come straight back here without end.
    See(line);
}

}  // namespace ftpclient
