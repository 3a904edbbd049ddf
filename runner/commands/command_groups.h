#pragma once
// Each command group exports the bodies of its codes; command_bodies.cpp joins them.
#include "runner/commands/command_context.h"

namespace runner {

std::span<const CommandBodyRow> LogCommandBodies();

}  // namespace runner
