// Compiles and evaluates arbitrary text as an expression. It must never crash, hang or use up
// memory, may raise only the script language's own errors, and a value that comes back is a
// finite number that formats as text.
#include "runner/script/number_format.h"
#include "runner/script/number_literal.h"
#include "runner/script/parser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

runner::TParser& SharedParser() {
    // One parser for the whole run, so that its reused buffers are exercised too.
    static runner::TParser* parser = [] {
        auto* p = new runner::TParser;
        p->SetVariable("COUNT", 3);
        p->SetVariable("XMODY", 9);
        p->SetVariable("NUMREMOTEFILES", 12);
        p->SetVariable("SIZE_1", 1E300);
        return p;
    }();
    return *parser;
}

void Evaluate(runner::TParser& parser, std::string_view text) {
    try {
        parser.SetExpression(text);
        const double value = parser.Value();
        if (!std::isfinite(value)) std::abort();
        if (runner::FloatToStr(value).empty()) std::abort();
    } catch (const runner::ScriptError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    runner::TParser& parser = SharedParser();

    parser.DotNumberFormat = true;
    Evaluate(parser, text);
    parser.DotNumberFormat = false;
    parser.DecimalSeparator = ',';
    Evaluate(parser, text);
    parser.DotNumberFormat = true;

    // With a handler, compilation errors end there.
    runner::TParser handled;
    handled.OnParserError = [](runner::TParser&, const runner::ScriptError& error) {
        if (runner::NumbersParserErrorLine(error).empty()) std::abort();
    };
    try {
        handled.SetVariable(text, 2);  // the text as a variable name
        if (handled.GetVariable(text) != 2) std::abort();
    } catch (const runner::EBadName&) {
    }
    Evaluate(handled, text);

    try {
        (void)runner::ScanNumberLiteral(text, true, '.');
    } catch (const runner::EOverflow&) {
    }
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        if (runner::FloatToStr(value).empty()) std::abort();
    }
    return 0;
}
