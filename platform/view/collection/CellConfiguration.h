#pragma once

// What a list cell shows, described as values: a content configuration (image, text,
// secondary text and their looks) that makes and updates a content view, and a
// background configuration (fill, corners, stroke). Each can be updated for the cell's
// state (selected, highlighted, expanded) before it is applied.

#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/View.h"

#include <QFont>
#include <memory>
#include <optional>
#include <string>

namespace lumigra::platform {

struct CellConfigurationState {
    bool selected = false;
    bool highlighted = false;
    bool expanded = false;
    bool disabled = false;
};

struct ListContentConfiguration {
    enum class Style { Cell, SubtitleCell, ValueCell, SidebarCell, Header };
    static ListContentConfiguration cell() { return make(Style::Cell); }
    static ListContentConfiguration subtitleCell() { return make(Style::SubtitleCell); }
    // Secondary text on the trailing side of the same line.
    static ListContentConfiguration valueCell() { return make(Style::ValueCell); }
    static ListContentConfiguration sidebarCell() { return make(Style::SidebarCell); }
    static ListContentConfiguration header() { return make(Style::Header); }

    struct TextProperties {
        QFont font;
        ViewColor color = ViewColor::black();
        int numberOfLines = 1;
    };
    struct ImageProperties {
        std::optional<ViewColor> tintColor;
        Size maximumSize;  // zero: the image's own size
        double cornerRadius = 0;
    };

    Style style = Style::Cell;
    std::optional<std::string> text, secondaryText;
    std::optional<ViewImage> image;
    TextProperties textProperties, secondaryTextProperties;
    ImageProperties imageProperties;
    EdgeInsets directionalLayoutMargins{11, 16, 11, 16};
    double imageToTextPadding = 12;
    double textToSecondaryTextVerticalPadding = 3;

    // Selected and highlighted cells of a sidebar show white text on the tint.
    ListContentConfiguration updatedForState(const CellConfigurationState& state) const;
    friend bool operator==(const ListContentConfiguration&, const ListContentConfiguration&);

private:
    static ListContentConfiguration make(Style style);
};

// Lays out a content configuration: image, then the texts stacked (or side by side for
// value cells), inside the margins.
class ListContentView : public View {
public:
    static std::shared_ptr<ListContentView> create(const ListContentConfiguration& configuration);
    const ListContentConfiguration& configuration() const { return configuration_; }
    void setConfiguration(const ListContentConfiguration& configuration);

    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<Label>& secondaryTextLabel() const { return secondaryTextLabel_; }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

protected:
    ListContentView() = default;
    void didCreate() override;
    friend class View;

private:
    void apply();
    ListContentConfiguration configuration_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> textLabel_, secondaryTextLabel_;
};

struct BackgroundConfiguration {
    static BackgroundConfiguration listPlainCell();
    static BackgroundConfiguration listGroupedCell();
    static BackgroundConfiguration listSidebarCell();
    static BackgroundConfiguration clear();

    std::optional<ViewColor> backgroundColor;
    double cornerRadius = 0;
    std::optional<ViewColor> strokeColor;
    double strokeWidth = 0;
    EdgeInsets backgroundInsets;
    bool sidebar = false;

    // Selected or highlighted: the selection fill (the tint for sidebars, grey else).
    BackgroundConfiguration updatedForState(const CellConfigurationState& state) const;
    // Makes `view` look like the configuration (fill, corners and stroke of its layer).
    void applyTo(View& view) const;
    friend bool operator==(const BackgroundConfiguration&, const BackgroundConfiguration&) = default;
};

inline const ViewColor kListTintColor = ViewColor::rgb(0, 122, 255);

}  // namespace lumigra::platform
