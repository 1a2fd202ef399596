#pragma once

// The analytics client: where usage events end up. Nothing leaves the machine: each event
// is appended as one JSON object per line to a file in the app's data folder, with its
// sequence number, time, name, parameters (left out when the event has none), the
// default event parameters set at that moment and the user identifier. Events logged
// before `configure` are refused. Thread-safe.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace lumigra {

class AnalyticsClient {
public:
    static AnalyticsClient& shared();

    // Starts writing to `file` (the data folder's "analytics/events.jsonl" when empty);
    // numbering goes on after the events the file already holds.
    void configure(std::string file = {});
    bool isConfigured() const;
    const std::string& file() const { return file_; }

    // False when refused (not configured) or not written (the disk said no).
    bool logEvent(const std::string& name, const std::optional<platform::Dictionary>& parameters = std::nullopt);
    // Replaces the parameters every later event carries; nullopt clears them.
    void setDefaultEventParameters(std::optional<platform::Dictionary> parameters);
    void setUserID(std::string userID);
    std::optional<platform::Dictionary> defaultEventParameters() const;

    // Tests: forget the file and the state, as in a new process.
    void resetForTesting();

private:
    mutable std::mutex mutex_;
    std::string file_;
    bool configured_ = false;
    std::int64_t sequence_ = 0;
    std::optional<platform::Dictionary> defaults_;
    std::string userID_;
};

}  // namespace lumigra
