#pragma once

// Checks a colour's components, each within a small tolerance.

#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

namespace lumigra::testing {

inline void expectRGBA(const platform::Color& c, double r, double g, double b, double a = 1) {
    EXPECT_NEAR(c.red(), r, 1e-9);
    EXPECT_NEAR(c.green(), g, 1e-9);
    EXPECT_NEAR(c.blue(), b, 1e-9);
    EXPECT_NEAR(c.alpha(), a, 1e-9);
}

}  // namespace lumigra::testing
