#pragma once

// A private home for one test: CTest runs the cases of a program in parallel with one
// shared LUMIGRA_HOME, so a case that writes defaults, stores or temporary files gets a
// fresh folder as its home (AppPaths) and fresh standard defaults living there.

#include "common/ExternalTool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>

namespace lumigra::testing {

class PrivateHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AppPaths::setHomeOverride(home);
        platform::UserDefaults::resetStandard();
    }
    void TearDown() override {
        platform::UserDefaults::resetStandard();
        platform::AppPaths::setHomeOverride(std::nullopt);
    }
    TemporaryFolder folder;
    const std::string home = folder.path().string();
};

}  // namespace lumigra::testing
