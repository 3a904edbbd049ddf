#pragma once
// A text written into a script as a quoted argument, so that the runner reads back that text.
// Inside quotes the language reads '' as ", and a " would end the argument, so each " of the
// text is written as ''. Texts it cannot carry: a pair of single quotes of the text (it reads
// as ") and a single quote right before a " of the text (it reads after it).
#include <string>
#include <string_view>

namespace editor {

std::string QuotedArgument(std::string_view text);

}  // namespace editor
