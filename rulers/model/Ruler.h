#pragma once

// A ruler constrains the strokes the user paints: by an engine feature (symmetry,
// straight line, grid), by a mask the size of the paper, or by moving touch and stroke
// points onto its geometry. There is one shared object per kind for the whole run, made
// from the "Rulers" list; screens that look a ruler up all see the same geometry.
//
// Geometry is in ruler space: origin at the paper's centre, x right, y down, one unit a
// paper pixel divided by the canvas's content scale.

#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct EngineCanvas;

namespace lumigra::platform {
class GraphicsContext;
}

namespace lumigra {

class Ruler : public CanvasRuler {
public:
    using Rulers = std::vector<std::shared_ptr<Ruler>>;

    // Every ruler, made once from the "Rulers" list in its order; empty when the list
    // cannot be read. Entries with an identifier of no ruler kind are left out.
    static const Rulers& allRulers();
    // The first ruler of allRulers with the identifier; none for any other string.
    static std::shared_ptr<Ruler> rulerWithIdentifier(const std::string& identifier);
    // A new ruler of the kind the entry's "identifier" names, set up with its defaults;
    // none when the identifier names no kind.
    static std::shared_ptr<Ruler> rulerWithPropertyList(const platform::Dictionary& entry);
    static Rulers rulersWithPropertyList(const platform::Value& list);

    // Makes the canvas follow the ruler (none: no ruler): lifts symmetry, straight line,
    // grid and the mask, then sets the ruler's own features and uploads its mask. Call
    // under the engine lock.
    static void applyRuler(Ruler* ruler, EngineCanvas* canvas);
    // The canvas screen's entry: applyRuler with this ruler.
    void applyToCanvas(EngineCanvas* canvas) final { applyRuler(this, canvas); }

    const std::string& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    // Image asset of the ruler's button, when the list names one.
    const std::optional<std::string>& image() const { return image_; }

    // Sets the kind's defaults; called once, right after creation.
    virtual void setup() = 0;
    // The kind's own engine features (symmetry, straight line, grid).
    virtual void applySettingsToCanvas(EngineCanvas* canvas) { (void)canvas; }

    virtual std::optional<std::string> optionsImage() const { return std::nullopt; }
    virtual std::optional<std::string> optionsTitle() const { return std::nullopt; }
    virtual bool needsOptionsButton() const;
    virtual bool needsHelpButton() const { return true; }
    virtual bool needsGuideButton() const;
    virtual bool presentOptionsOnAppearance() const { return false; }
    virtual bool presentHelpOnAppearance() const { return false; }
    virtual bool needsMask() const { return false; }
    // Paints the mask, opaque where strokes may land, into the context, which is in
    // ruler units over the rectangle (0, 0, paper width, paper height): ruler space's
    // origin is at the rectangle's centre.
    virtual void drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
        (void)context, (void)rect;
    }

protected:
    Ruler() = default;

private:
    std::string identifier_, title_;
    std::optional<std::string> image_;
};

}  // namespace lumigra
