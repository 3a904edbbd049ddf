// "ENCRYPTSTRING" and "DECRYPTSTRING" text key: "StringResult" := the text under RC4 with the
// key. The two are the same operation; a bad key length reaches the line loop's handler. A
// result made from outside text (a listed name, or a key from one) is outside text too, so a
// listed name that goes through both commands comes back still a listed name.
#include "runner/commands/command_groups.h"
#include "runner/commands/keyword_arguments.h"
#include "runner/script/arguments.h"
#include "runner/script/text_variables.h"
#include "runner/system/rc4.h"

namespace runner {

namespace {

void CryptString(CommandContext& context) {
    const MarkedLine arguments = ArgumentText(context.marked, ArgumentsPosition(context));
    const auto [text, key] = SplitArguments(arguments, 1);
    context.variables.SetMarkedVariable("StringResult", MarkedLine(RC4String(text, key), arguments.OriginOf()));
}

}  // namespace

const CommandBody CryptStringBody = CryptString;

}  // namespace runner
