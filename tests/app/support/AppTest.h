#pragma once

// A fresh app state for each test: its own home (defaults, store), the built-in
// resources, and the app's once-per-process caches cleared.

#include "app/config/Config.h"
#include "app/coredata/CoreDataManager.h"
#include "app/help/StartMessage.h"
#include "app/preferences/Preferences.h"
#include "common/TestHome.h"
#include "platform/foundation/Bundle.h"
#include "ui/foundation/Localization.h"

namespace lumigra::testing {

class AppTest : public PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        resetCaches();
    }
    void TearDown() override {
        resetCaches();
        platform::Bundle::setMainResourceRoot("");
        platform::Bundle::setPreferredLanguages(std::nullopt);
        setLocalizedStringProvider(nullptr);
        PrivateHomeTest::TearDown();
    }
    static void resetCaches() {
        CoreDataManager::resetSharedManager();
        Preferences::reloadForTesting();
        StartMessage::reloadForTesting();
        Config::resetForTesting();
    }
};

}  // namespace lumigra::testing
