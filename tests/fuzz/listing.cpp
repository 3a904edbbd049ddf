// Listings of every server type, and wildcard masks. The first byte picks what the rest is:
// below 64 a listing of server type (byte & 31), its first line a mask when bit 32 is set;
// else a name and a mask split at the first NUL.
#include "ftpclient/listing/remote_listing.h"
#include "ftpclient/listing/wildcard.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

ftpclient::ListingContext FixedContext() {
    ftpclient::ListingContext context;
    context.now.year = 2025, context.now.month = 6, context.now.day = 15;
    context.now.hour = 10, context.now.minute = 20, context.now.second = 30;
    context.format.shortDateFormat = "dd/mm/yyyy";
    context.format.longTimeFormat = "hh:nn:ss";
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] < 64) {
        static const ftpclient::ListingContext context = FixedContext();
        auto type = static_cast<ftpclient::TFtpServerType>(data[0] & 31);
        std::size_t maskEnd = (data[0] & 32) != 0 ? rest.find('\n') : std::string_view::npos;
        std::string_view mask = maskEnd != std::string_view::npos ? rest.substr(0, maskEnd) : "";
        ftpclient::ListingResult result;
        ftpclient::TakeListing({rest, true, true}, mask, type, context, result);
        return 0;
    }
    std::size_t split = rest.find('\0');
    if (split == std::string_view::npos) split = rest.size() / 2;
    (void)ftpclient::MatchesWildcard(rest.substr(0, split), rest.substr(std::min(split + 1, rest.size())));
    return 0;
}
