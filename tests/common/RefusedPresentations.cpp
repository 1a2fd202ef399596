// A screen the view layer refuses to present is a screen the user never sees (an alert
// that should have asked before deleting, a "saved" notice): in every test program it
// fails the test that asked for it, instead of passing with a line in the log.

#include "common/RefusedPresentations.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/presentation/RefusedPresentation.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {
int expected = 0;
}  // namespace

void expectRefusedPresentations(int count) { expected = count; }
int refusedPresentationsStillExpected() { return expected; }

}  // namespace lumigra::testing

namespace {

const bool refusalsCounted = [] {
    using lumigra::platform::ViewController;
    lumigra::platform::refusedPresentation().replace(
        [](const auto& previous, const ViewController& presenter, const ViewController& presented) {
            previous(presenter, presented);
            if (lumigra::testing::expected > 0) {
                --lumigra::testing::expected;
                return;
            }
            ADD_FAILURE() << "refused to present a " << presented.className() << " on a " << presenter.className()
                          << ", which already presents another screen or is presented itself";
        });
    return true;
}();

}  // namespace
