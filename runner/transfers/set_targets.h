#pragma once
// The target names of a set command: no file of the command goes to a name that another of its
// files already went to, or still holds, so none replaces another.
#include <string>
#include <string_view>
#include <unordered_set>

namespace runner {

class RunLog;

// The line of a file that is skipped because its target is the name of another of its command's files.
void LogSharedTarget(RunLog& log, std::string_view file, std::string_view target);
// The line of a file that is skipped because its target is the name of a file outside the command.
void LogExistingTarget(RunLog& log, std::string_view file, std::string_view target);

class SetTargets {
public:
    // A name that a file of the set holds until it is moved away (a rename set).
    void Hold(const std::string& name) { taken_.insert(name); }
    void Release(const std::string& name) { taken_.erase(name); }
    // A name that no file of the set has and that stays where it is (a rename set on a server,
    // which would replace it).
    void Keep(const std::string& name) { kept_.insert(name); }
    // Takes the target when it is free. Otherwise the file is skipped: the log says so and the
    // answer is false.
    bool Claim(RunLog& log, std::string_view file, const std::string& target);

private:
    std::unordered_set<std::string> taken_;
    std::unordered_set<std::string> kept_;
};

}  // namespace runner
