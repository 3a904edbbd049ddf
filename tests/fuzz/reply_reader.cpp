// Reads arbitrary bytes as the replies of a server: split at LF, read as one multi-line
// reply after another, each line's number, announced size and fields taken. It must never
// crash or hang, a reply must end at the latest when the lines run out, and every number
// must be in its range.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/net/reply_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    std::size_t next = 0;
    auto readLine = [&] { return next < lines.size() ? lines[next++] : std::string("421 Disconnected"); };
    while (next < lines.size()) {
        std::string first = readLine();
        std::size_t before = next;
        std::string last = ftpclient::ReadReplyRest(first, {readLine, {}, [&] { return (before & 1) == 0; }});
        int code = ftpclient::ReplyCodeOf(last);
        if (code < 0 || code > 32767) std::abort();
        if (ftpclient::TNMFTP::SizeFromReply(first) < 0) std::abort();
        (void)ftpclient::NthField(first, ' ', 2);
        (void)ftpclient::NthField(first, '"', 2);
        (void)ftpclient::IsContinuationLine(last);
    }
    return 0;
}
