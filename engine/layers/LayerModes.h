#pragma once

#include <cstdint>

// Names of layer, brush-alpha, grain and wet modes as preset documents write them.

// Compositing modes: 0 normal, 1 multiply, 2 screen, 3 lighten, 4 darken, 5 auto
// (multiply or screen picked from the tool colour; programs treat it as multiply),
// 6 colour burn, 7 linear burn, 8 colour dodge, 9 linear dodge, 10 darker colour,
// 11 overlay, 12 soft light, 13 hard light, 14 vivid light, 15 linear light,
// 16 pin light, 17 hard mix, 18 difference, 19 exclusion, 20 hue, 21 saturation,
// 22 colour, 23 luminosity. Masks use 25–29; 30 means no mask.
enum : uint32_t {
    kCompositingNormal = 0,
    kCompositingMultiply = 1,
    kCompositingScreen = 2,
    kCompositingLighten = 3,
    kCompositingDarken = 4,
    kCompositingAuto = 5,
    kCompositingLuminosity = 23,
    kMaskModeNone = 30,
};

uint32_t layerCompositingModeFromName(const char* name);
uint32_t brushAlphaModeFromName(const char* name);
int32_t grainModeFromName(const char* name);
int32_t wetModeFromName(const char* name);
