#pragma once

// Letting go of the engine lock for a while: a thread that holds it and waits for another
// thread that needs it (a GL worker reading the canvas's layers) would otherwise wait for
// ever, and a long body of work on a worker lets painting in between its steps.

#include <functional>

// Lets another thread take the engine lock, then takes it back.
void canvasLockYield();
// Runs `wait` with the engine lock let go however deeply this thread holds it, then takes
// it back as deeply. The caller's canvas and GL state are as they were; what this
// thread's context was left to settle lazily is settled first.
void canvasWaitUnlocked(const std::function<void()>& wait);
