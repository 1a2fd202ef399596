#pragma once

// Every test program fails a test in which the view layer refuses a presentation (see
// RefusedPresentations.cpp); a test that refuses one on purpose says so first.

namespace lumigra::testing {

// The next `count` refusals are expected: they fail nothing.
void expectRefusedPresentations(int count);
// How many expected refusals have not happened yet.
int refusedPresentationsStillExpected();

}  // namespace lumigra::testing
