#pragma once

// Elementary functions that report their failures through one process-wide flag instead of
// returning infinities or NaN. A failing call sets `mathErrorFlag` and yields 0, so that
// geometry at a tangent case (a radicand a hair below zero) still gets a usable value and the
// expression evaluator can fail after the operation that went wrong.

namespace kaln {

// Set by any checked function that meets a domain error, a singularity, an overflow, an
// underflow or a loss of precision. Cleared by whoever wants to watch it (the evaluator does
// so at the start of every evaluation).
extern bool mathErrorFlag;

double checkedSqrt(double x);  // x < 0
double checkedLog(double x);   // x <= 0
double checkedLog10(double x); // x <= 0
double checkedExp(double x);   // overflow, underflow
double checkedPow(double base, double exponent);
double checkedSin(double x); // infinite argument
double checkedCos(double x);
double checkedTan(double x);
double checkedAsin(double x); // |x| > 1
double checkedAcos(double x);
double checkedAtan(double x);
double checkedSinh(double x);
double checkedCosh(double x);
double checkedTanh(double x);

} // namespace kaln
