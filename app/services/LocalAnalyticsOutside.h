#pragma once

// The analytics package's outside services as this desktop app has them: no tracking to
// ask about (the status reads "denied", so nobody is ever prompted), and the address
// look-up and the attribution answered from a local fixture file when one exists — a JSON
// object such as {"address": {"status": 200, "body": "203.0.113.7"},
// "attribution": {"status": 200, "body": "{\"attribution\": true}"}} — and switched off
// otherwise. Nothing here opens a network connection.

#include "app/services/AnalyticsOutside.h"

#include "platform/foundation/Value.h"

namespace lumigra {

class LocalAnalyticsOutside : public AnalyticsOutside {
public:
    // The fixture at `file` (the data folder's "analytics/fixtures.json" when empty).
    explicit LocalAnalyticsOutside(std::string file = {});

    bool addressLookupEnabled() const override { return address_.has_value(); }
    WebAnswer lookUpAddress(std::chrono::milliseconds timeout) override;
    int trackingAuthorizationStatus() override { return denied; }
    void requestTrackingAuthorization(std::function<void(int)> answer) override { answer(denied); }
    bool attributionEnabled() const override { return attribution_.has_value(); }
    std::optional<std::string> attributionToken(std::string* error) override;
    void postAttributionToken(const std::string& token, std::chrono::milliseconds timeout,
                              std::function<void(WebAnswer)> answer) override;
    std::string systemVersion() override;

private:
    std::optional<WebAnswer> address_;
    std::optional<WebAnswer> attribution_;
};

}  // namespace lumigra
