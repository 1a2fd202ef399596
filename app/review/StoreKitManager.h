#pragma once

// The review prompt. The count of ReviewInfo is kept in user defaults; on the fourth
// return to the drawings of a build the app asks, once, whether the user would rate it.
// A desktop has no store dialog: the asking is a hook the app sets at launch (an alert
// whose "Rate" opens the review page), and the review page is the "review-page-url"
// setting (http or https only), so nothing leaves the machine unless one is configured.

#include "app/review/ReviewInfo.h"
#include "platform/foundation/Hook.h"

#include <optional>
#include <string>

namespace lumigra {

class StoreKitManager {
public:
    static constexpr const char* kReviewPageURLKey = "review-page-url";

    // Made at launch (reads "review-info" then); main thread only.
    static StoreKitManager& shared();
    // Tests start again from what the defaults hold.
    static void resetShared();

    // Counts one interaction, asks for a review on the fourth, stores the count.
    void checkForReview();
    // Opens the review page in the desktop's browser; false when none is configured.
    bool requestReview();

    // The configured review page, when it is an http or https address.
    static std::optional<std::string> appStorePageURL();

    const ReviewInfo& reviewInfo() const { return info_; }

    // Asks the user for a rating (set by the app; by default only logs).
    static platform::Hook<void()> askForReview;
    // Opens an outside page (the desktop's browser by default).
    static platform::Hook<bool(const std::string& url)> openPage;

private:
    StoreKitManager();
    ReviewInfo info_;
};

}  // namespace lumigra
