#pragma once
// The bodies the keyword table names: each command group's file defines those of its codes.
#include "runner/commands/command_context.h"

namespace runner {

#define KEYWORD_ROW(keyword, code, number, body) extern const CommandBody body;
#include "runner/script/keyword_table.inc"
#undef KEYWORD_ROW

}  // namespace runner
