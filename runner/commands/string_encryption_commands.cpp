// "ENCRYPTSTRING" and "DECRYPTSTRING" text key: "StringResult" := the text under RC4 with the
// key. The two are the same operation; a bad key length reaches the line loop's handler.
#include "runner/commands/command_groups.h"
#include "runner/commands/keyword_arguments.h"
#include "runner/script/arguments.h"
#include "runner/script/text_variables.h"
#include "runner/system/rc4.h"

namespace runner {

namespace {

void CryptString(CommandContext& context) {
    const auto [text, key] = SplitArguments(context.marked, ArgumentsPosition(context));
    context.variables.SetTextVariable("StringResult", RC4String(text, key));
}

}  // namespace

const CommandBody CryptStringBody = CryptString;

}  // namespace runner
