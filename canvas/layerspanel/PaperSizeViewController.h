#pragma once

// The custom paper size: pixel width and height, the size in inches or centimetres, and
// the resolution, edited through PaperSizeEditor. A refused edit puts the field back and
// shows why in an alert; "OK" hands the size to the handler and closes, "Cancel" closes.

#include "canvas/layerspanel/PaperSizeEditor.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Label.h"
#include "platform/view/text/TextField.h"

#include <functional>
#include <map>
#include <memory>

namespace lumigra {

class PaperSizeViewController : public platform::ViewController {
public:
    using Handler = std::function<void(double width, double height, double dpi)>;
    std::string className() const override { return "PaperSizeViewController"; }
    static std::shared_ptr<PaperSizeViewController> paperSizeViewController(double width, double height, double dpi,
                                                                            Handler handler);

    PaperSizeEditor& editor() { return *editor_; }
    std::shared_ptr<platform::TextField> field(PaperSizeEditor::Field field) const { return fields_.at(field); }
    // Applies the text now in a field (what ending its editing does).
    void commit(PaperSizeEditor::Field field);
    void toggleUnit();
    void validate();
    void cancel();
    // The last refusal shown (for tests); presented as an alert too.
    std::optional<PaperSizeEditor::Refusal> lastRefusal;

    void loadView() override;

protected:
    PaperSizeViewController() = default;
    friend class platform::ViewController;

private:
    void applySize();
    std::optional<PaperSizeEditor> editor_;
    Handler handler_;
    std::map<PaperSizeEditor::Field, std::shared_ptr<platform::TextField>> fields_;
    std::shared_ptr<platform::Label> unitLabel_;
    bool cancelled_ = false;
};

}  // namespace lumigra
