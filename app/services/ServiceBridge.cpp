#include "app/services/ServiceBridge.h"

#include "app/services/AnalyticsClient.h"
#include "app/services/ConfigurationManager.h"
#include "app/services/KXDataAnalytics.h"

#include <mutex>
#include <thread>
#include <vector>

namespace lumigra {

namespace {

// The start-up threads still to be waited for; never destroyed, as the end of the
// process may come while one of them is being added.
struct StartThreads {
    std::mutex mutex;
    std::vector<std::thread> threads;
};

StartThreads& startThreads() {
    static auto* threads = new StartThreads;
    return *threads;
}

}  // namespace

void ServiceBridge::setupAppDelegate() { AnalyticsClient::shared().configure(); }

void ServiceBridge::startAnalyticsWithCompletionHandler(std::function<void()> completion) {
    auto& started = startThreads();
    std::lock_guard lock(started.mutex);
    started.threads.emplace_back([completion = std::move(completion)] {
        KXDataAnalytics::analyticsSharedInstance().start();
        ConfigurationManager::shared().loadIfAbsent(*RemoteDocumentSource::appSource());
        if (completion) completion();
    });
}

void ServiceBridge::finishBeforeExit() {
    auto& started = startThreads();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(started.mutex);
        threads.swap(started.threads);
    }
    if (threads.empty()) return;
    KXDataAnalytics::analyticsSharedInstance().stopStarting();
    for (auto& thread : threads) thread.join();
}

void ServiceBridge::sendEventWithName(const std::string& name, const std::optional<platform::Dictionary>& parameters) {
    KXDataAnalytics::analyticsSharedInstance().logAnalyticsEvent(name, parameters, false);
}

}  // namespace lumigra
