// "LOCAL-LIST" mask option: folder entries into "LOCALDIRS_" k in search order, files sorted
// by name, size ("s") or date and time ("d") into "LOCALFILES_", "LOCALDATES_" and the numeric
// "LOCALSIZES_" i, the counts into "NUMLOCALDIRS" and "NUMLOCALFILES". Variables of an earlier,
// longer listing keep their values. The sort compares the joined "a|b|c" lines without regard
// to case, sizes as text; the fields themselves are kept apart, so a "|" in a name stays a name.
#include "platform/date_time.h"
#include "platform/text.h"
#include "runner/commands/command_groups.h"
#include "runner/local_files.h"
#include "runner/local_search.h"
#include "runner/script/arguments.h"
#include "runner/script/date_text.h"
#include "runner/script_runner.h"

#include <algorithm>
#include <array>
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
    return {platform::UpperCase(key), entry.name, listedDate, entry.size};
}

// Listed numbers are numeric variables that "%%" references and expressions both see.
void SetListedNumber(TScriptVariables& variables, const std::string& name, double value) {
    if (!variables.IsNumericVariable(name)) variables.NumericVariableNames.push_back(name);
    variables.numbers().SetVariable(name, value);
}

void LocalList(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    TScriptVariables& variables = runner.Variables;
    auto [mask, option] = SplitArguments(ArgumentText(context.line, 12));
    option = platform::LowerCase(option);
    mask = QualifyLocalPath(runner, mask.empty() ? "*.*" : mask);
    runner.WriteLog("   ---> Reading local filelist " + mask + "!");

    int folders = 0;
    std::vector<ListedFile> files;
    std::exception_ptr searchError;
    try {
        for (const LocalEntry& entry : FindLocalEntries(mask)) {
            if (entry.folder)
                variables.SetTextVariable("LOCALDIRS_" + std::to_string(++folders), entry.name);
            else
                files.push_back(Listed(entry, option));
        }
    } catch (const std::exception&) {
        searchError = std::current_exception();
    }
    SetListedNumber(variables, "NUMLOCALDIRS", folders);
    SetListedNumber(variables, "NUMLOCALFILES", static_cast<double>(files.size()));
    std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.sortKey < b.sortKey; });
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        variables.SetTextVariable("LOCALFILES_" + number, platform::Trim(files[i].name));
        variables.SetTextVariable("LOCALDATES_" + number, platform::Trim(files[i].date));
        SetListedNumber(variables, "LOCALSIZES_" + number, static_cast<double>(files[i].size));
    }
    runner.WriteLog("   ---> Local filelist contains " + std::to_string(files.size()) + " files and " +
                    std::to_string(folders) + " dirs !");
    if (searchError) std::rethrow_exception(searchError);
}

constexpr std::array<CommandBodyRow, 1> kRows{{{cmdLocalList, LocalList}}};

}  // namespace

std::span<const CommandBodyRow> LocalListBodies() { return kRows; }

}  // namespace runner
