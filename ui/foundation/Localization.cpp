#include "ui/foundation/Localization.h"

#include "platform/foundation/Bundle.h"

#include <mutex>

namespace lumigra {

namespace {
std::mutex& providerMutex() { static std::mutex m; return m; }
LocalizedStringProvider& provider() { static LocalizedStringProvider p; return p; }
}  // namespace

std::string localizedValue(const std::string& key) {
    LocalizedStringProvider p;
    {
        std::lock_guard lock(providerMutex());
        p = provider();
    }
    if (p) return p(key);
    return platform::Bundle::main().localizedString(key);
}

void setLocalizedStringProvider(LocalizedStringProvider p) {
    std::lock_guard lock(providerMutex());
    provider() = std::move(p);
}

}  // namespace lumigra
