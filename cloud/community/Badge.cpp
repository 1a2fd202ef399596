/*
 * Loads the badge list from the bundle, finds the badge for a count and paints badge pictures. A
 * count goes through the rules to an identifier and from there to a shared map, which is filled on
 * first use and not changed afterwards. Pictures are painted anew on every call from the badge's
 * fields; the button and the turning frames share one medal routine.
 */
#include "cloud/community/Badge.h"

#include "cloud/community/BadgeRules.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumigra::cloud {

namespace {

QColor qcolor(const platform::Color& c) { return c.toQColor(); }

// Sizes are in points: 44 at scale 2 gives 88 pixels. The device pixel ratio lets painters on the
// image go on using points, so the drawing code needs no scale of its own.
QImage canvas(double width, double height, double scale) {
    QImage image(int(std::lround(width * scale)), int(std::lround(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

// A medal of the badge's colour with its rank, squeezed sideways by `turn` (1: facing).
void drawMedal(QPainter& painter, const Badge& badge, QRectF box, double turn) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = box.center();
    const double radius = std::min(box.width(), box.height()) / 2;
    painter.save();
    painter.translate(centre);
    // A turn near zero, as in the fourth animation frame, would flatten the medal to nothing and
    // leave a transform with no inverse; the floor keeps a sliver 5% wide.
    painter.scale(std::max(std::abs(turn), 0.05), 1);
    QRadialGradient fill(QPointF(-radius / 3, -radius / 3), radius * 1.4);
    fill.setColorAt(0, qcolor(badge.color).lighter(140));
    fill.setColorAt(1, qcolor(badge.color).darker(120));
    painter.setBrush(fill);
    painter.setPen(QPen(qcolor(badge.color).darker(150), radius / 12));
    // The outline is centred on the ellipse's edge, so the medal reaches 0.92 + 1/24, about 0.96
    // of the radius, and stays inside the box.
    painter.drawEllipse(QPointF(0, 0), radius * 0.92, radius * 0.92);
    // A negative turn shows the back, which carries no rank.
    if (turn > 0) {
        QFont font;
        font.setBold(true);
        font.setPixelSize(int(radius * (badge.rank ? 0.8 : 0.9)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(-radius, -radius, radius * 2, radius * 2), Qt::AlignCenter,
                         QString::fromStdString(badge.rank.value_or("\u2605")));
    }
    painter.restore();
}

}  // namespace

const std::map<std::string, std::shared_ptr<const Badge>>& Badge::allBadges() {
    // The static is filled once, even when several threads call at the same time. A missing list
    // leaves it empty for the rest of the run, and lookups then give nullptr.
    static const auto badges = [] {
        std::map<std::string, std::shared_ptr<const Badge>> out;
        auto list = platform::Bundle::main().propertyListForResource("Community~badges", "plist");
        const auto* entries = list ? list->asDictionary() : nullptr;
        if (!entries) {
            platform::logWarning("The badge list Community~badges is missing");
            return out;
        }
        for (const auto& [identifier, value] : *entries) {
            const auto* fields = value.asDictionary();
            if (!fields) continue;
            auto text = [&](const char* key) -> std::optional<std::string> {
                auto found = fields->find(key);
                if (found == fields->end() || !found->second.asString()) return std::nullopt;
                return *found->second.asString();
            };
            auto badge = std::make_shared<Badge>();
            badge->identifier = identifier;
            badge->rank = text("rank");
            badge->title = text("title").value_or("");
            badge->subtitle = text("subtitle").value_or("");
            badge->color = platform::Color::fromQColor(QColor(QString::fromStdString(text("color").value_or("#c0c0c0"))));
            out[identifier] = badge;
        }
        return out;
    }();
    return badges;
}

// A count of zero or less arrives as an empty identifier and gives nullptr; 20 votes arrive as
// like.L2, which also gives nullptr if the list lacks it.
static std::shared_ptr<const Badge> badgeNamed(const std::string& identifier) {
    if (identifier.empty()) return nullptr;
    const auto& all = Badge::allBadges();
    auto found = all.find(identifier);
    return found == all.end() ? nullptr : found->second;
}

std::shared_ptr<const Badge> Badge::badgeWithVoteCount(std::int64_t votes) { return badgeNamed(badgeIdentifierForVoteCount(votes)); }
std::shared_ptr<const Badge> Badge::badgeWithPostCount(std::int64_t posts) { return badgeNamed(badgeIdentifierForPostCount(posts)); }

QImage Badge::buttonImage(double scale) const {
    QImage image = canvas(44, 44, scale);
    QPainter painter(&image);
    drawMedal(painter, *this, QRectF(2, 2, 40, 40), 1);
    return image;
}

QImage Badge::ribbonImage(double scale) const {
    QImage image = canvas(220, 60, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ribbon;
    ribbon.moveTo(0, 10);
    ribbon.lineTo(220, 10);
    ribbon.lineTo(205, 30);
    ribbon.lineTo(220, 50);
    ribbon.lineTo(0, 50);
    ribbon.lineTo(15, 30);
    ribbon.closeSubpath();
    painter.fillPath(ribbon, qcolor(color).darker(115));
    QFont font;
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(20, 10, 180, 40), Qt::AlignCenter, QString::fromStdString(title));
    return image;
}

std::vector<QImage> Badge::animationImages(double scale) const {
    std::vector<QImage> frames;
    for (int i = 0; i < 12; ++i) {
        QImage image = canvas(160, 160, scale);
        QPainter painter(&image);
        // Frames are 30 degrees apart: the cosine is 1 at frame 0 and -1 at frame 6. A thirteenth
        // frame would equal the first, so the sequence can loop without a doubled picture.
        drawMedal(painter, *this, QRectF(10, 10, 140, 140), std::cos(i * 2 * M_PI / 12));
        frames.push_back(image);
    }
    return frames;
}

}  // namespace lumigra::cloud
