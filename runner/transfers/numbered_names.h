#pragma once
// Numbered names that never overwrite: base + "." + the first number that no existing local
// or remote file carries as its extension. Each writes "LastFileNumber" and a log line; when
// every number up to 99999999 is taken they raise.
#include <string>
#include <vector>

namespace runner {

class ScriptRunner;

// `alsoTaken`: names (without folder) that count as taken besides those the folder shows.
std::string GenerateLocalName(ScriptRunner& runner, const std::string& base, const std::vector<std::string>& alsoTaken = {});
// Lists the base's remote folder; a listing that fails raises, as no free number is known then.
std::string GenerateRemoteName(ScriptRunner& runner, const std::string& base);

}  // namespace runner
