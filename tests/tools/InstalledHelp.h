#pragma once

// The app's help, loaded afresh for one test and taken away when the test ends, so the
// bubbles a test sees do not depend on what an earlier test in the process showed.

#include "app/help/Help.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "ui/screens/help/HelpServices.h"

namespace lumigra::testing {

struct InstalledHelp {
    InstalledHelp() {
        Help::reloadForTesting();
        HelpGroup::reloadForTesting();
        HelpBubble::reloadForTesting();
        installHelp();
    }
    ~InstalledHelp() { HelpServices::shared() = {}; }
    InstalledHelp(const InstalledHelp&) = delete;
    InstalledHelp& operator=(const InstalledHelp&) = delete;
};

}  // namespace lumigra::testing
