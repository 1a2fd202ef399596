/*
 * Keeps the one set of replaceable engine calls, built on first use.
 */
#include "canvas/engine/PendingEngineCalls.h"

namespace lumigra {

PendingEngineCalls& PendingEngineCalls::shared() {
    static PendingEngineCalls calls;
    return calls;
}

}  // namespace lumigra
