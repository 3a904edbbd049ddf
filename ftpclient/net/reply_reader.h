#pragma once
// Reading protocol replies (FTP, SMTP): the reply number of a line and which lines belong to
// one reply. A line continues a reply when it starts with a blank or its fourth character is
// "-"; inside a reply opened by "ddd-", every line up to the one that starts "ddd " belongs
// to it as well, so a server's unindented text lines never end the reply early.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ftpclient {

// The number of a line's leading decimal digits (at most 10); 0 when there is none, or when
// it does not fit a 16-bit signed reply number.
[[nodiscard]] int ReplyCodeOf(std::string_view line);

// A blank first or a "-" fourth.
[[nodiscard]] bool IsContinuationLine(std::string_view line);

// 1yz: "expect another reply before proceeding" (RFC 959). Only a command that opens a data
// transfer takes it as the go-ahead; for any other command the reply after it decides.
[[nodiscard]] inline bool IsPreliminaryReply(int code) { return code >= 100 && code <= 199; }

// No real reply line comes near this many bytes (line end included); one that grows past it
// fails, so a line that never ends cannot fill the memory.
inline constexpr std::size_t MaxReplyLineLength = 1024 * 1024;

// The failure of a reply line longer than `limit` bytes: it shows only the line's start, and
// never cuts a UTF-8 character.
[[nodiscard]] std::string OverlongReplyText(std::string_view line, std::size_t limit);

struct ReplyLineSource {
    std::function<std::string()> readLine;             // the next line, as ReadLn gives it
    std::function<void(const std::string&)> onLine;    // each line read here
    std::function<bool()> blankContinues;              // may a line starting with a blank continue?
};

// A reply's time limit as messages give it: "5 s" for whole seconds, "1500 ms" otherwise.
[[nodiscard]] std::string ReplyLimitText(int milliseconds);

// Reads lines after `first` while they belong to its reply; returns the last line read
// (`first` itself when it was complete). A line without a line end (the disconnected reply,
// or nothing after a cancel) always ends the reply.
std::string ReadReplyRest(const std::string& first, const ReplyLineSource& source);

}  // namespace ftpclient
