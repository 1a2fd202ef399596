#pragma once

// The analytics package: a stable identity per user that survives a reinstall, the
// install state of each start-up, the default parameters every event carries, the
// start-up sequence (session, public address, tracking permission, install attribution)
// and the logging of the app's own events. Events go to the analytics client; what lies
// beyond this process comes through AnalyticsOutside.

#include "app/services/AnalyticsClient.h"
#include "app/services/AnalyticsOutside.h"
#include "app/services/AppData.h"
#include "app/services/InstallState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class KXDataAnalytics {
public:
    static constexpr int kMaximumAttributionRetries = 5;
    static constexpr std::chrono::milliseconds kAddressTimeout{2500};
    static constexpr std::chrono::milliseconds kAttributionTimeout{60000};

    // The package of the app (its suite, keychain, client and local outside services).
    static KXDataAnalytics& analyticsSharedInstance();

    KXDataAnalytics(std::unique_ptr<AppData> appData, AnalyticsClient& client, std::shared_ptr<AnalyticsOutside> outside);

    // The start-up sequence, run once per launch off the main thread.
    InstallInfo start();
    // The app is ending: a start-up in its pause ends there, before the tracking question,
    // and a later one ends after the session is registered.
    void stopStarting();
    InstallState registerSession();
    std::optional<std::string> retrieveIPAddress();
    void requestiAdAttribution();
    void sendAttributionToken(bool afterAuthorization);
    void handleAttributionResponse(const WebAnswer& answer, bool afterAuthorization);

    // The app's events: with `resetDefaults` the event carries only the identity as its
    // default parameter, and the full set is restored after it.
    void logAnalyticsEvent(const std::string& name, const std::optional<platform::Dictionary>& parameters,
                           bool resetDefaults);
    void updateDefaultEventParameters();
    void setIdentity(const std::string& identifier, std::int64_t sessionCount);
    std::string currentKeychainID() const;
    std::optional<std::string> storedKeychainID() const;
    bool storedVersionNotIn(const std::vector<std::string>& versions) const;
    void resetAnalyticsData();

    std::int64_t sessionCount() const;
    std::string ipAddress() const;
    int attributionRetries() const { return adsAttrAttempts_.load(); }
    // The version stored and reported (the bundle's short version unless set; tests).
    void setAppVersion(std::string version) { appVersion_ = std::move(version); }
    // The pause between the address and the tracking question (tests shorten it).
    void setStartPause(std::chrono::milliseconds pause) { startPause_ = pause; }
    // How long a retry of a 404 attribution waits (tests shorten it).
    void setRetryDelay(double seconds) { retryDelay_ = seconds; }

private:
    void saveAppData();
    void loadAppData();
    void handleTrackingStatus(int status);
    std::string sessionIdentifier();

    std::unique_ptr<AppData> appData_;
    AnalyticsClient& client_;
    std::shared_ptr<AnalyticsOutside> outside_;
    mutable std::mutex mutex_;  // the identity values below
    std::string keychainID_;
    std::string userDefaultsID_;
    std::int64_t sessionCount_ = 0;
    std::string ip_;
    std::string sessionID_;
    std::atomic<int> adsAttrAttempts_{0};
    std::string appVersion_;
    std::chrono::milliseconds startPause_{800};
    std::condition_variable stopped_;  // wakes the start pause when stopping_ is set
    bool stopping_ = false;            // under mutex_
    double retryDelay_ = 5.0;
};

}  // namespace lumigra
