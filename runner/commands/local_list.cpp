// "LOCAL-LIST" mask option: folder entries into "LOCALDIRS_" k in search order, files sorted
// by name, size ("s") or date and time ("d") into "LOCALFILES_", "LOCALDATES_" and the numeric
// "LOCALSIZES_" i, the counts into "NUMLOCALDIRS" and "NUMLOCALFILES". Variables of an earlier,
// longer listing keep their values. The sort compares the joined "a|b|c" lines in upper case
// (platform/letter_case.h, so "Äpfel" and "ähm" meet), sizes as text; the fields themselves are
// kept apart, so a "|" in a name stays a name.
// Names are stored as outside text. A Cancel during the store ends it; the counts then tell
// what was stored.
#include "platform/date_time.h"
#include "platform/letter_case.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/local_search.h"
#include "runner/run/ftp_session.h"
#include "runner/script/arguments.h"
#include "runner/script/date_text.h"
#include "runner/script/text_variables.h"
#include "runner/transfers/listing_store.h"

#include <algorithm>
#include <exception>

namespace runner {

namespace {

struct ListedFile {
    std::string sortKey;  // uppercased
    std::string name;
    std::string date;
    std::int64_t size;
};

ListedFile Listed(const LocalEntry& entry, const std::string& option) {
    const platform::LocalDateTime modified = platform::LocalDateTime::FromTimeT(entry.modified);
    const std::string date = DateToStr(DateOf(modified));
    const std::string size = std::to_string(entry.size);
    std::string key;
    std::string listedDate = date;
    if (option == "s") {
        key = size + "|" + entry.name + "|" + date;
    } else if (option == "d") {
        const std::string stamp = platform::FormatDateTime("yyyy/mm/dd-hhnnss", modified);
        key = stamp + "|" + entry.name + "|" + size;
        listedDate = FormatListDate(stamp);
    } else {
        key = entry.name + "|" + date + "|" + size;
    }
    return {platform::UpperCaseLetters(key), entry.name, listedDate, entry.size};
}

// Listed numbers are numeric variables that "%%" references and expressions both see.
void SetListedNumber(TScriptVariables& variables, const std::string& name, double value) {
    variables.ListNumericName(name);
    variables.numbers().SetVariable(name, value);
}

void LocalList(CommandContext& context) {
    TScriptVariables& variables = context.variables;
    const auto arguments = LocalArguments(context, 12, LocalPaths::First);
    if (!arguments) return;
    auto [mask, option] = *arguments;
    option = platform::LowerCase(option);
    mask = QualifyLocalPath(context, mask.empty() ? "*.*" : mask);
    context.log.WriteLog("   ---> Reading local filelist " + mask + "!");

    std::size_t folders = 0, stored = 0;
    bool stopped = false;
    std::vector<ListedFile> files;
    std::exception_ptr searchError;
    try {
        const std::vector<LocalEntry> entries = FindLocalEntries(mask);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if ((stopped = StoreInterrupted(context.session, i))) break;
            if (entries[i].folder)
                variables.SetOutsideVariable("LOCALDIRS_" + std::to_string(++folders), entries[i].name);
            else
                files.push_back(Listed(entries[i], option));
        }
    } catch (const std::exception&) {
        searchError = std::current_exception();
    }
    if (!stopped) std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        return a.sortKey < b.sortKey;
    });
    for (; !stopped && stored < files.size(); ++stored) {
        if ((stopped = StoreInterrupted(context.session, stored))) break;
        const std::string number = std::to_string(stored + 1);
        variables.SetOutsideVariable("LOCALFILES_" + number, platform::Trim(files[stored].name));
        variables.SetTextVariable("LOCALDATES_" + number, platform::Trim(files[stored].date));
        SetListedNumber(variables, "LOCALSIZES_" + number, static_cast<double>(files[stored].size));
    }
    SetListedNumber(variables, "NUMLOCALDIRS", static_cast<double>(folders));
    SetListedNumber(variables, "NUMLOCALFILES", static_cast<double>(stored));
    context.log.WriteLog("   ---> Local filelist contains " + std::to_string(stored) + " files and " +
                    std::to_string(folders) + " dirs !");
    if (searchError) std::rethrow_exception(searchError);
}

}  // namespace

const CommandBody LocalListBody = LocalList;

}  // namespace runner
