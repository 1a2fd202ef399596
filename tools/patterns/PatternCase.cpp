/*
 * Builds the fill case around a list of categories and flattens their patterns into one element
 * list. That list is a copy, so whoever changes a category must call categoriesDidChange before
 * the case sees the change. After that, dropVanishedCurrentTool can tell whether the current
 * pattern is still listed. The path noted by setCurrentTool outlives the pattern object, which
 * lets a category fetch find the same record again among newly made patterns.
 */
#include "tools/patterns/PatternCase.h"

#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCategory.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace lumigra {

// An empty vector is not the same as no argument: it gives a case with no elements. Without an
// argument the built-in vector is copied but its category objects are shared, so two such cases
// hold the same patterns. The case must be owned by a shared_ptr before categoriesDidChange runs,
// because that calls shared_from_this.
std::shared_ptr<PatternCase> PatternCase::make(std::optional<std::vector<std::shared_ptr<PatternCategory>>> categories) {
    auto patternCase = std::make_shared<PatternCase>();
    patternCase->identifier_ = "pattern";
    patternCase->options_ = ToolCaseBlending | ToolCaseSettings;
    patternCase->categories_ = categories ? std::move(*categories) : PatternCategory::allPatternCategories();
    patternCase->setupFillToolCase();
    patternCase->categoriesDidChange();
    patternCase->sounds_.forwardFilePath = "brush_n8.aiff";
    return patternCase;
}

void PatternCase::setupFillToolCase() {
    patternMode_ = "lasso";
    colorMode_ = "single";
}

platform::Image PatternCase::colorModeImage(const platform::Color& current, const platform::Color& color0,
                                           const platform::Color& color1) const {
    constexpr int kSide = 44;  // 22 points at scale 2
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared even when an unknown mode returns
    // it as it is.
    image.fill(Qt::transparent);
    if (colorMode_ != "single" && colorMode_ != "double") return platform::Image(image, 2);
    auto qColor = [](const platform::Color& c) { return QColor::fromRgbF(c.red(), c.green(), c.blue(), c.alpha()); };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    const QRectF left(0, 0, kSide / 2.0, kSide), right(kSide / 2.0, 0, kSide / 2.0, kSide);
    painter.setClipPath(disc);
    if (colorMode_ == "single") {
        // The checker says "nothing here": one colour paints over clear.
        const int cell = kSide / 6;
        // x and y are multiples of the cell (44 / 6 = 7), so (x + y) / cell is column plus row:
        // (7, 0) gives 1, grey, and (7, 7) gives 2, white.
        for (int y = 0; y < kSide; y += cell)
            for (int x = 0; x < kSide / 2; x += cell)
                painter.fillRect(QRectF(x, y, cell, cell), ((x + y) / cell) % 2 ? QColor(200, 200, 200) : QColor(Qt::white));
        painter.fillRect(right, qColor(current));
    } else {
        painter.fillRect(left, qColor(color0));
        painter.fillRect(right, qColor(color1));
    }
    // The clip would cut off the outer half of the outline. The 1.5 pen reaches 0.75 beyond the
    // disc, which the inset of 1 leaves room for.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1.5));
    painter.drawPath(disc);
    return platform::Image(image, 2);
}

const std::vector<std::shared_ptr<ToolCaseElement>>& PatternCase::elements() const { return elements_; }

void PatternCase::categoriesDidChange() {
    elements_.clear();
    for (const auto& category : categories_)
        for (const auto& pattern : category->elements()) elements_.push_back(pattern);
    // Elements point back at their case; the default is the one the list marks.
    auto self = std::static_pointer_cast<ToolCase>(shared_from_this());
    for (const auto& element : elements_) element->setToolCase(self);
    std::shared_ptr<Tool> marked;
    int count = 0;
    for (const auto& element : elements_)
        if (auto tool = std::dynamic_pointer_cast<Tool>(element); tool && tool->isDefaultTool()) {
            marked = tool;
            ++count;
        }
    // With no marked pattern, or several, the default tool stays what it was before.
    if (count == 1) defaultTool_ = marked;
}

void PatternCase::setCurrentTool(const std::shared_ptr<Tool>& tool) {
    ToolCase::setCurrentTool(tool);
    auto pattern = std::dynamic_pointer_cast<Pattern>(tool);
    // Any tool without a custom path, null included, clears the remembered one.
    if (pattern && !pattern->customPatternPath().empty()) currentCustomPath_ = pattern->customPatternPath();
    else currentCustomPath_.reset();
}

std::shared_ptr<PatternCategory> PatternCase::customCategory() const {
    for (const auto& category : categories_)
        if (category->isCustom()) return category;
    return nullptr;
}

// False without a custom category. With 24 patterns one more may be made, with 25 none.
bool PatternCase::canCreatePattern() const {
    auto custom = customCategory();
    return custom && custom->elements().size() < kMaximumNumberOfPatterns;
}

platform::Array PatternCase::propertyList() const {
    platform::Array list;
    for (const auto& category : categories_) list.emplace_back(category->propertyList());
    return list;
}

// Compares by pointer, so a new object for the same record does not count as the current one;
// fetch selects that one itself and calls this when it has none to select. A current tool that is
// not a Pattern is left alone. If category and case are both empty, the current tool is set to
// null.
void PatternCase::dropVanishedCurrentTool(const std::shared_ptr<PatternCategory>& category) {
    auto current = std::dynamic_pointer_cast<Pattern>(currentTool_);
    if (!current) return;
    for (const auto& element : elements_)
        if (element == current) return;
    // The current pattern is gone (its record was deleted): never keep painting with it.
    std::shared_ptr<Pattern> replacement;
    if (category && !category->elements().empty()) replacement = category->elements().front();
    else if (!elements_.empty()) replacement = std::dynamic_pointer_cast<Pattern>(elements_.front());
    setCurrentTool(replacement);
}

}  // namespace lumigra
