#pragma once

// A preferences screen: its sections as grouped rows under bold titles, each section's
// comment under it. A variant chooses the sections (`preferences`) and adds what its
// rows open. A change is written to the user defaults at once; whatever follows a
// preference observes it, so rows never post anything themselves.

#include "app/preferences/Preferences.h"
#include "app/preferences/screens/PreferenceRowView.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ScrollView.h"

#include <memory>
#include <vector>

namespace lumigra {

class PreferencesViewController : public platform::ViewController {
public:
    std::string className() const override { return "PreferencesViewController"; }

    // The sections shown, built on first use and again after a change of layout.
    const std::vector<Preferences>& shownPreferences();
    // The row of a preference, or nullptr when it is not shown.
    std::shared_ptr<PreferenceRowView> rowForPreferenceWithIdentifier(const std::string& identifier) const;
    const std::vector<std::shared_ptr<PreferenceRowView>>& rows() const { return rows_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }
    // Reads every row again (after a change that dims or wakes others).
    void reloadRows();
    // Builds the sections and rows again (a new language).
    void reloadData();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    virtual std::vector<Preferences> preferences() = 0;
    virtual platform::ViewColor backgroundColor() const;
    // Room left and right of the rows; a small panel gives its rows the whole width.
    virtual double rowSideInset() const { return 16; }
    // Extra behaviour of a variant for its rows (choosers, analytics).
    virtual void configureRow(PreferenceRowView& row) { (void)row; }
    // Keeps the sections that pass, then in each copy the items that pass; the shared
    // lists are never changed.
    static std::vector<Preferences> filter(const std::vector<Preferences>& sections,
                                           const std::function<bool(const Preferences&)>& keepSection,
                                           const std::function<bool(const Preference&)>& keepItem);

private:
    void buildRows();
    std::optional<std::vector<Preferences>> shown_;
    std::shared_ptr<platform::ScrollView> scroll_;
    // Closes this panel in a panel stack.
    std::shared_ptr<platform::Button> close_;
    std::vector<std::shared_ptr<platform::View>> decorations_;
    std::vector<std::shared_ptr<PreferenceRowView>> rows_;
};

}  // namespace lumigra
