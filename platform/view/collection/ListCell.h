#pragma once

// A list row of a collection view: its content and background come from
// configurations (updated for the cell's state whenever it changes), it can be indented
// by outline level, and it carries trailing accessories — a disclosure chevron, a check
// mark, or an outline disclosure that turns when expanded and runs its action on a tap.

#include "platform/view/collection/CellConfiguration.h"
#include "platform/view/collection/CollectionView.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumigra::platform {

struct CellAccessory {
    enum class Kind { Disclosure, Checkmark, OutlineDisclosure };
    Kind kind = Kind::Disclosure;
    // Runs when the accessory is tapped (outline disclosures expand or collapse).
    std::function<void()> actionHandler;

    static CellAccessory disclosureIndicator() { return {Kind::Disclosure, nullptr}; }
    static CellAccessory checkmark() { return {Kind::Checkmark, nullptr}; }
    static CellAccessory outlineDisclosure(std::function<void()> action = {}) {
        return {Kind::OutlineDisclosure, std::move(action)};
    }
};

class ListCell : public CollectionViewCell {
public:
    std::optional<ListContentConfiguration> contentConfiguration() const { return contentConfiguration_; }
    void setContentConfiguration(std::optional<ListContentConfiguration> configuration);
    std::optional<BackgroundConfiguration> backgroundConfiguration() const { return backgroundConfiguration_; }
    void setBackgroundConfiguration(std::optional<BackgroundConfiguration> configuration);
    // Called with the new state before the configurations are applied for it.
    std::function<void(ListCell&, const CellConfigurationState&)> configurationUpdateHandler;

    const std::vector<CellAccessory>& accessories() const { return accessories_; }
    void setAccessories(std::vector<CellAccessory> accessories);
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    double indentationWidth = 16;
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

    CellConfigurationState configurationState() const;
    std::shared_ptr<ListContentView> listContentView() const { return contentView_; }
    const std::vector<std::shared_ptr<View>>& accessoryViews() const { return accessoryViews_; }
    std::shared_ptr<View> backgroundView() const { return background_; }

    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    ListCell() = default;
    void didCreate() override;
    friend class View;

private:
    void updateConfiguration();
    std::optional<ListContentConfiguration> contentConfiguration_;
    std::optional<BackgroundConfiguration> backgroundConfiguration_;
    std::shared_ptr<ListContentView> contentView_;
    std::shared_ptr<View> background_;
    std::vector<CellAccessory> accessories_;
    std::vector<std::shared_ptr<View>> accessoryViews_;
    int indentationLevel_ = 0;
    bool expanded_ = false;
};

// Registers a cell class with a configuration handler once per collection view and
// dequeues configured cells: `dequeueConfiguredReusableCell` in a cell provider gives a
// reused (or new) cell of `Cell`, already run through the handler for the item.
template <class Cell, class Item>
class CellRegistration {
public:
    using Handler = std::function<void(Cell&, IndexPath, const Item&)>;
    explicit CellRegistration(Handler handler) : handler_(std::move(handler)), identifier_(nextIdentifier()) {}

    std::shared_ptr<Cell> dequeueConfiguredReusableCell(CollectionView& view, IndexPath indexPath, const Item& item) const {
        if (!view.hasRegisteredCell(identifier_))
            view.registerCell(identifier_, [] { return View::make<Cell>(); });
        auto cell = std::dynamic_pointer_cast<Cell>(view.dequeueReusableCell(identifier_, indexPath));
        if (cell && handler_) handler_(*cell, indexPath, item);
        return cell;
    }
    const std::string& reuseIdentifier() const { return identifier_; }

private:
    static std::string nextIdentifier() {
        static int counter = 0;
        return "cell-registration-" + std::to_string(++counter);
    }
    Handler handler_;
    std::string identifier_;
};

}  // namespace lumigra::platform
