// The built-in functions of TParser and RND's generator.
#include "runner/script/checked_math.h"
#include "runner/script/parser_operations.h"

#include <array>

namespace runner {

namespace {

using checked::Store;

// Ph computes with this at long double width; a double constant would already be rounded before
// the multiplication.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Comparisons with NaN are false, so without this check a NaN would come out as an ordinary
// number: SIGN would give 0, ZERO 1, and MAX(NaN, 3) would give 3.
void RequireNumber(double x) {
    if (std::isnan(x)) throw EInvalidOp();
}

// The processor reduces arguments only below 2^63; beyond, SIN and COS give 0.
bool Reducible(double x) { return std::fabs(x) < 0x1p63; }

double Sin(double x, double, std::uint32_t&) {
    RequireNumber(x);
    // An infinite x is not reducible either and gives 0; only NaN raises.
    return Reducible(x) ? std::sin(x) : 0;
}
double Cos(double x, double, std::uint32_t&) {
    RequireNumber(x);
    return Reducible(x) ? std::cos(x) : 0;
}
double Tan(double x, double, std::uint32_t&) { return Store(std::tan(static_cast<long double>(x))); }
double ArcTan(double x, double, std::uint32_t&) { return Store(std::atan(x)); }

double Sinh(double x, double, std::uint32_t&) {
    const long double v = x;
    // Where long double is wider than double, the exponential may pass the range of double before
    // it is halved: for x = 710, e^x is about 2.2E308, too large for a double, but half of it
    // fits.
    return Store((std::exp(v) - std::exp(-v)) * 0.5L);
}
double Cosh(double x, double, std::uint32_t&) {
    const long double v = x;
    return Store((std::exp(v) + std::exp(-v)) * 0.5L);
}

double Exp(double x, double, std::uint32_t&) { return Store(std::exp(static_cast<long double>(x))); }
double Ln(double x, double, std::uint32_t&) { return Store(checked::Ln(x)); }

double Sqrt(double x, double, std::uint32_t&) {
    // Written as a negated test so that NaN, for which x >= 0 is false, raises as negative numbers
    // do.
    if (!(x >= 0)) throw EInvalidOp();
    return Store(std::sqrt(static_cast<long double>(x)));
}

double Abs(double x, double, std::uint32_t&) { return Store(std::fabs(static_cast<long double>(x))); }

double Heav(double x, double, std::uint32_t&) {
    RequireNumber(x);
    return x >= 0 ? 1 : 0;
}
double Sign(double x, double, std::uint32_t&) {
    RequireNumber(x);
    return x < 0 ? -1 : x > 0 ? 1 : 0;
}
double Zero(double x, double, std::uint32_t&) {
    RequireNumber(x);
    // The result tells nonzero from zero: 0 for 0 and -0, 1 for anything else, infinities
    // included.
    return x == 0 ? 0 : 1;
}

// 2 pi times the distance of x * pi/2 from the nearest whole number.
double Ph(double x, double, std::uint32_t&) {
    // The result keeps its sign: x = 1 gives v = 1.5708 and n = 2, so 2 pi * -0.4292 = -2.697.
    const double v = Store(x * (kPi / 2));
    const std::int32_t n = checked::RoundInt32(v);
    return Store(2 * kPi * (static_cast<long double>(v) - n));
}

double Rnd(double x, double, std::uint32_t& randSeed) {
    RequireNumber(x);
    // The fraction of x is dropped first, so RND(6.9) lies in 0 <= r < 6, and an x between -1 and
    // 1 gives 0. The seed still moves on then, but not when NaN has raised.
    return Store(static_cast<long double>(std::trunc(x)) * NextRandom(randSeed));
}

double Max(double x, double y, std::uint32_t&) {
    RequireNumber(x);
    RequireNumber(y);
    return x >= y ? x : y;
}
double Min(double x, double y, std::uint32_t&) {
    RequireNumber(x);
    RequireNumber(y);
    return x >= y ? y : x;
}

struct NamedFunction {
    std::string_view name;
    OperationRoutine routine;
};

// Names match exactly, so callers pass them in uppercase. A count above the number of rows would
// add rows with an empty name and a null routine.
constexpr std::array<NamedFunction, 15> kFunctionOne{{
    {"TAN", Tan}, {"SIN", Sin}, {"COS", Cos}, {"SINH", Sinh}, {"COSH", Cosh},
    {"ARCTAN", ArcTan}, {"EXP", Exp}, {"LN", Ln}, {"SQRT", Sqrt}, {"ABS", Abs},
    {"HEAV", Heav}, {"SIGN", Sign}, {"ZERO", Zero}, {"PH", Ph}, {"RND", Rnd},
}};

constexpr std::array<NamedFunction, 2> kFunctionTwo{{{"MAX", Max}, {"MIN", Min}}};

template <std::size_t N>
OperationRoutine Find(const std::array<NamedFunction, N>& table, std::string_view name) {
    for (const auto& entry : table)
        if (entry.name == name) return entry.routine;
    return nullptr;
}

}  // namespace

double NextRandom(std::uint32_t& randSeed) {
    // The unsigned product wraps at 2^32, which is the generator's modulus. Seed 0 becomes 1, then
    // 134775814, giving about 0.0314 on the second call.
    randSeed = randSeed * 134775813u + 1u;
    return randSeed / 4294967296.0;
}

OperationRoutine FindFunctionOne(std::string_view name) { return Find(kFunctionOne, name); }
OperationRoutine FindFunctionTwo(std::string_view name) { return Find(kFunctionTwo, name); }

}  // namespace runner
