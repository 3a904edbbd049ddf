#pragma once
// The class library's arithmetic errors, raised by checked arithmetic instead of processor
// traps (which the runner never enables): each operation tests its operands and result and
// raises one of these with the class library's fixed text.
#include "runner/script/script_error.h"

namespace runner {

// Floating-point errors.
class EMathError : public ScriptError {
public:
    using ScriptError::ScriptError;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// Integer errors.
class EIntError : public ScriptError {
public:
    using ScriptError::ScriptError;
};
class EDivByZero : public EIntError {
public:
    EDivByZero() : EIntError("Division by zero") {}
};

}  // namespace runner
