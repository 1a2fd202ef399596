/*
 * Hands out one line of a built-in list per call and moves a stored counter on. The list is loaded
 * on first use and cached under a mutex, so even a missing list is not looked for again.
 */
#include "app/help/StartMessage.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <mutex>

namespace lumigra {

namespace {
std::mutex& mutex() { static std::mutex m; return m; }
// The outer optional tells whether the list has been read, the inner one whether it was usable.
std::optional<std::optional<platform::Array>>& startMessageCache() {
    static std::optional<std::optional<platform::Array>> c;
    return c;
}
}  // namespace

const std::optional<platform::Array>& StartMessage::allMessages() {
    std::lock_guard lock(mutex());
    if (!startMessageCache()) {
        auto list = platform::Bundle::main().propertyListForResource("StartMessages", "plist");
        startMessageCache() = list && list->isArray() ? std::optional<platform::Array>(*list->asArray()) : std::nullopt;
    }
    return *startMessageCache();
}

std::string StartMessage::nextMessage() {
    const auto& messages = allMessages();
    auto& defaults = platform::UserDefaults::standard();
    const std::string key = formattedKey(defaults_keys::kStartMessageIndex);
    // A negative stored value reads as a very large index; the modulo brings it back.
    auto index = static_cast<std::uint64_t>(defaults.integerForKey(key));
    std::size_t count = messages ? messages->size() : 0;
    if (count > 0) index %= count;
    // Stored before wrapping: with three messages, 2 returns the third and stores 3, which the
    // next call reduces to 0. Without messages the counter still advances.
    defaults.setInteger(key, static_cast<std::int64_t>(index + 1));
    if (index >= count) return "";
    const auto* text = (*messages)[index].asString();
    return text ? *text : "";
}

// Ends the life of the list that references from allMessages point to.
void StartMessage::reloadForTesting() {
    std::lock_guard lock(mutex());
    startMessageCache().reset();
}

}  // namespace lumigra
