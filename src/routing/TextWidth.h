#pragma once
// A quick estimate of how wide a device name is drawn on the plan, without asking a font: the
// names that connections give to objects of other devices are shortened until they fit.

#include <string_view>

// The sum of the widths of the text's characters (counted in its single-byte form) from the
// plan font's width table; characters the table does not list count 9.
int EstimateTextWidth(std::string_view utf8);
