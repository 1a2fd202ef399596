#pragma once

// A level a community author reached, in votes given or drawings published, as the
// built-in list "Community~badges" describes it: rank (absent for the top post badge),
// title, subtitle and colour. Its pictures (the button, the ribbon and the frames the
// badge screen plays) are drawn from these. The list is read once.

#include "platform/graphics/Color.h"

#include <QImage>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::cloud {

struct Badge {
    std::string identifier;
    std::optional<std::string> rank;
    std::string title, subtitle;
    platform::Color color;

    // Every badge of the built-in list, by identifier.
    static const std::map<std::string, std::shared_ptr<const Badge>>& allBadges();
    // The badge a count earns, or nullptr.
    static std::shared_ptr<const Badge> badgeWithVoteCount(std::int64_t votes);
    static std::shared_ptr<const Badge> badgeWithPostCount(std::int64_t posts);

    // Pictures at `scale` pixels per point.
    QImage buttonImage(double scale = 2) const;                 // 44 x 44 points
    QImage ribbonImage(double scale = 2) const;                 // 220 x 60 points
    std::vector<QImage> animationImages(double scale = 2) const;  // 12 frames of a turning medal, 160 x 160
};

}  // namespace lumigra::cloud
