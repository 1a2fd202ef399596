#include "app/services/ServiceBridge.h"

#include "app/services/AnalyticsClient.h"
#include "app/services/ConfigurationManager.h"
#include "app/services/KXDataAnalytics.h"

#include <thread>

namespace lumigra {

void ServiceBridge::setupAppDelegate() { AnalyticsClient::shared().configure(); }

void ServiceBridge::startAnalyticsWithCompletionHandler(std::function<void()> completion) {
    std::thread([completion = std::move(completion)] {
        KXDataAnalytics::analyticsSharedInstance().start();
        ConfigurationManager::shared().loadIfAbsent(*RemoteDocumentSource::appSource());
        if (completion) completion();
    }).detach();
}

void ServiceBridge::sendEventWithName(const std::string& name, const std::optional<platform::Dictionary>& parameters) {
    KXDataAnalytics::analyticsSharedInstance().logAnalyticsEvent(name, parameters, false);
}

}  // namespace lumigra
