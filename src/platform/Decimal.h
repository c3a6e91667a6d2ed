#pragma once
// Decimals as the user typed them.

#include <string>

// The decimal a float was typed as: the shortest decimal that reads back as the same float, as a
// double. An edit that shows it shows "1234.567", neither "1234.57" nor "1234.56702", and OK
// stores the very float again.
double ShortestDecimal(float value);

// A decimal number as the user reads it, with a comma ("-50,0", "21,5"): with `decimals` places,
// or, without them, with the fewest digits that read back as the same double or float (never an
// exponent, no trailing zeros).
std::string DecimalText(double value, int decimals);
std::string DecimalText(double value);
std::string DecimalText(float value);
