#pragma once

// The language can change while screens are up. Texts looked up while drawing follow at
// once, but a label or button given its text when its screen was built keeps the old one.
// So whoever changes the language posts kLanguageDidChangeNotification (postLanguageChange),
// and a screen that set fixed texts observes it and sets them again.

#include "platform/foundation/NotificationCenter.h"

#include <functional>

namespace lumigra {

inline constexpr const char* kLanguageDidChangeNotification = "LanguageDidChangeNotification";

// Calls reread after each language change for as long as the registration lives.
[[nodiscard]] platform::NotificationObserver observeLanguageChange(std::function<void()> reread);

// Posts the notification, then has every view of every window laid out and drawn again,
// so texts measured or painted from the table show in the new language too.
void postLanguageChange();

}  // namespace lumigra
