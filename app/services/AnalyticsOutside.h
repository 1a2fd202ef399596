#pragma once

// What the analytics package asks of the world beyond this process: the public address,
// the user's permission to track, and where the install came from. Each is a service a
// tablet platform provides; here each is off unless a fixture or a test answers it, so no
// request leaves the machine by default.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace lumigra {

// One answer of a web service: a transport error, or a status with its body.
struct WebAnswer {
    std::optional<std::string> error;  // no answer at all (no network, time-out, switched off)
    int status = 0;
    std::optional<std::string> body;
};

class AnalyticsOutside {
public:
    // The permission to track: 0 not asked yet, 1 restricted, 2 denied, 3 authorized.
    enum TrackingStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

    virtual ~AnalyticsOutside() = default;

    virtual bool addressLookupEnabled() const = 0;
    // Answers within `timeout`, or with an error.
    virtual WebAnswer lookUpAddress(std::chrono::milliseconds timeout) = 0;

    virtual int trackingAuthorizationStatus() = 0;
    // Asks the user; the answer arrives later, on any thread.
    virtual void requestTrackingAuthorization(std::function<void(int status)> answer) = 0;

    virtual bool attributionEnabled() const = 0;
    // A token, or nullopt with the reason in `error`.
    virtual std::optional<std::string> attributionToken(std::string* error) = 0;
    // Posts the token; the answer arrives later, on any thread, within `timeout`.
    virtual void postAttributionToken(const std::string& token, std::chrono::milliseconds timeout,
                                      std::function<void(WebAnswer)> answer) = 0;

    virtual std::string systemVersion() = 0;
};

}  // namespace lumigra
