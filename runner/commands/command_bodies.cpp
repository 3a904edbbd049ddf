/*
 * Expands the keyword table into a switch from code to body; echo-only and unknown codes both give
 * nullptr.
 */
#include "runner/commands/command_groups.h"

namespace runner {

const CommandBody EchoOnly = nullptr;

CommandBody FindCommandBody(TScriptCommand code) {
    switch (code) {
#define KEYWORD_ROW(keyword, code, number, body) \
    case code: return body;
#include "runner/script/keyword_table.inc"
#undef KEYWORD_ROW
    case cmdUnknown: break;
    }
    return nullptr;
}

}  // namespace runner
