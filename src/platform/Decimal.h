#pragma once
// Decimals as the user typed them.

// The decimal a float was typed as: the shortest decimal that reads back as the same float, as a
// double. An edit that shows it shows "1234.567", neither "1234.57" nor "1234.56702", and OK
// stores the very float again.
double ShortestDecimal(float value);
