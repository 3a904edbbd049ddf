#pragma once
// Where "#INCLUDE" finds its file. A name with a folder part is taken as written (relative to
// the current directory). A bare name is looked for in the program folder, then in its
// "Scripts" folder, then (at run time only) beside the running script, and in the current
// directory last: under cron that is the home folder, and from a shell it may be any folder,
// so the installed scripts come first.
#include <optional>
#include <string>

namespace runner {

struct IncludeSearch {
    std::string programFolder;  // without a trailing separator
    std::string scriptPath;     // the running script, as given on the command line
    int parameterCount = 0;     // command-line parameters, the script path included
};

// The file to include, as the file system takes its path, or nothing when none exists. Raises ScriptError for a file that other
// users may have planted or changed: one writable by everybody, or one in a folder that
// everybody may write to (such as /tmp) that belongs neither to this user nor to root.
std::optional<std::string> FindIncludeFile(const std::string& name, const IncludeSearch& search, bool atRunTime);

}  // namespace runner
