/*
 * Turns keys into display text through a replaceable lookup function shared by the whole process.
 * A mutex guards that function, and formatted texts are looked up first and filled in afterwards.
 */
#include "ui/foundation/Localization.h"

#include "platform/foundation/Bundle.h"
#include "ui/kxutilities/TextUtilities.h"

#include <mutex>

namespace lumigra {

namespace {
std::mutex& providerMutex() { static std::mutex m; return m; }
LocalizedStringProvider& provider() { static LocalizedStringProvider p; return p; }
}  // namespace

std::string localizedValue(const std::string& key) {
    // The provider is copied under the lock but called after its release; std::mutex is not
    // recursive, so a provider that calls back into this code would otherwise deadlock.
    LocalizedStringProvider p;
    {
        std::lock_guard lock(providerMutex());
        p = provider();
    }
    if (p) return p(key);
    return platform::Bundle::main().localizedString(key);
}

std::string localizedFormat(const std::string& key, const std::vector<std::string>& arguments) {
    return kx::formatWithArguments(localizedValue(key), arguments);
}

void setLocalizedStringProvider(LocalizedStringProvider p) {
    std::lock_guard lock(providerMutex());
    provider() = std::move(p);
}

}  // namespace lumigra
