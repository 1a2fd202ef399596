#pragma once

// The one random source every brush draws from. Values are non-negative 31-bit
// integers. Creating a brush seeds it from the clock; tests seed it to replay a stroke.

#include <cstdint>

void brushRandomSeed(uint32_t seed);
void brushRandomSeedFromTime();
// A fresh value in [0, 2^31).
int64_t brushRandomNext();
// Tests fix the seed once and keep it through brush creation.
void brushRandomHoldSeed(bool hold);

// u = (v mod 1001) / 1000, in [0, 1] in steps of 0.001, for a value v.
inline float brushUnitFromValue(int64_t value) { return static_cast<float>(value % 1001) / 1000.0f; }
