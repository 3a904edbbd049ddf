/*
 * Turns a directory listing that arrives in pieces into raw lines and file or folder entries. Take
 * feeds the splitter, which hands lines to AddLine; in automatic mode they wait in RawListing
 * until the detector settles on a type, and from then on each is parsed as it comes. Finish
 * belongs after the last piece, since it closes detection. ForEachLine reads the raw lines that
 * TakeResult moves away, so it must run first.
 */
#include "ftpclient/listing/remote_listing.h"

#include "ftpclient/listing/listing_words.h"
#include "ftpclient/listing/wildcard.h"

namespace ftpclient {

namespace {

// A UNIX listing without link counts gets a dummy one, so that the words line up.
bool LacksLinkCount(std::string_view line) { return line.size() >= 15 && line.substr(10, 5) == "     "; }

void AddEntry(const ListEntry& entry, ListingResult& result) {
    (entry.IsDir ? result.Dirs : result.Files)
        .push_back({StripLinkTarget(entry.Name), entry.SizeText, entry.DateText, entry.Attributes});
}

}  // namespace

void ListingLimits::CheckBytes(std::size_t count) const {
    if (count > bytes)
        throw EListingTooLong("Listing dropped: it is longer than " + std::to_string(bytes) + " bytes");
}

void ListingLimits::CheckLines(std::size_t count) const {
    if (count > lines) throw EListingTooLong("Listing dropped: it has more than " + std::to_string(lines) + " lines");
}

ListingReceiver::ListingReceiver(std::string_view mask, TFtpServerType serverType, const ListingContext& context,
                                 ListingLimits limits)
    : mask_(mask),
      filtered_(!IsBlank(mask)),
      type_(serverType),
      detecting_(serverType == TFtpServerType::fstAuto),
      limits_(limits),
      parser_(context) {}

void ListingReceiver::Take(std::string_view piece) {
    byteCount_ += piece.size();
    // Checked before the split, so a piece that passes the bound adds no lines; a count equal to
    // the bound is accepted.
    limits_.CheckBytes(byteCount_);
    splitter_.Feed(piece, [this](std::string_view line) { AddLine(line); });
}

void ListingReceiver::Finish(bool dataEnded, bool parseLines) {
    splitter_.Finish(dataEnded, [this](std::string_view line) { AddLine(line); });
    if (detecting_) {
        type_ = detector_.Result();
        detecting_ = false;
        ParseWaitingLines();
    }
    if (!parseLines) {
        result_.Dirs.clear();
        result_.Files.clear();
    }
}

TFtpServerType ListingReceiver::ServerType() const { return detecting_ ? detector_.Result() : type_; }

void ListingReceiver::AddLine(std::string_view line) {
    limits_.CheckLines(++lineCount_);
    if (IsBlank(line)) {
        // Keyed by position from 0: of "a", "", "b" the blank is stored under 1, where ForEachLine
        // puts it back.
        blankLines_.emplace_back(lineCount_ - 1, line);
        return;
    }
    result_.RawListing.emplace_back(line);
    if (detecting_) {
        ForEachReloadedLine(line, [this](std::string_view reloaded) { detector_.See(reloaded); });
        if (!detector_.Settled()) return;
        type_ = *detector_.Settled();
        detecting_ = false;
    }
    ParseWaitingLines();
}

void ListingReceiver::ParseWaitingLines() {
    // The index outlives the call: when the second line settles the type, both lines are parsed
    // here, and later calls take one new line each.
    for (; parsedRawLines_ < result_.RawListing.size(); ++parsedRawLines_)
        ForEachReloadedLine(result_.RawListing[parsedRawLines_], [this](std::string_view line) { ParseLine(line); });
}

void ListingReceiver::ParseLine(std::string_view line) {
    if (IsBlank(line)) return;
    // Columns 10 to 14 are blank here, so the 1 stands as a word of its own: "drwxr-xr-x
    // owner" becomes "drwxr-xr-x   1 owner". The copy is a member because `line` then points into
    // it.
    if (type_ == TFtpServerType::fstUnix && LacksLinkCount(line)) {
        dummyLinkCountLine_.assign(line);
        dummyLinkCountLine_[13] = '1';
        line = dummyLinkCountLine_;
    }
    if (!parser_.ParseListLine(type_, line, entry_) || IsBlank(entry_.Name)) return;
    // The mask sees the name as the parser gave it, link target included.
    if (filtered_ && !MatchesWildcard(entry_.Name, mask_)) return;
    AddEntry(entry_, result_);
}

void TakeListing(const ReceivedListing& received, std::string_view mask, TFtpServerType& serverType,
                 const ListingContext& context, ListingResult& result) {
    ListingReceiver listing(mask, serverType, context);
    listing.Take(received.data);
    listing.Finish(received.dataEnded, received.parseLines);
    // Set only now, so a listing past the limits throws with both of the caller's values
    // unchanged.
    serverType = listing.ServerType();
    result = listing.TakeResult();
}

}  // namespace ftpclient
