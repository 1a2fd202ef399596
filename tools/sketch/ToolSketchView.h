#pragma once

// A small live preview of what a tool does with its current settings: one synthetic stroke
// across the view with the tool's preset, or, for a pattern fill tool, the whole view
// flooded with the pattern. The drawing is made by the engine off the main thread (the
// shared ToolSketchMaker's canvas) and shown over the view's background colour and, when
// asked, the background picture; the tool's blending lays the drawing over them.
//
// While it renders it redraws whenever a value of its tool's stored settings changes (a
// slider being dragged included), at most one pass in flight: changes that arrive
// meanwhile are drawn together by the next pass. The random jitter of the engine's
// stamping is seeded with one seed drawn at the view's first pass and kept for its life,
// so the same settings always give the same picture and a preview never flickers.
//
// A snapshot handler receives each finished pass as a square image of the view's middle
// (the smaller side, at most 256 points), on the snapshot queue (the main queue when none
// is set); it may be set from any thread.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/view/core/View.h"
#include "tools/settings/ToolSettingsChangeWatch.h"

#include <QImage>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct EnginePreset;

namespace lumigra {

namespace platform {
class DispatchQueue;
}

class Tool;
class ToolSettings;
struct ToolSketchRequest;

class ToolSketchView : public platform::View {
public:
    static constexpr double kMaximumSnapshotSide = 256;  // points

    using SnapshotHandler = std::function<void(const platform::Image& snapshot)>;
    // Called on the sketch queue, under the engine lock, with the loaded tool once the
    // settings are applied: the owner may adjust the preset further, nothing else.
    using ToolSettingsHandler = std::function<void(EnginePreset* tool)>;

    ~ToolSketchView() override;

    // The stored settings previewed; the tool becomes theirs (possibly none).
    void setSettings(const std::shared_ptr<ToolSettings>& settings);
    const std::shared_ptr<ToolSettings>& settings() const { return settings_; }
    void setTool(const std::shared_ptr<Tool>& tool);
    const std::shared_ptr<Tool>& tool() const { return tool_; }
    // The tool, else the settings' own.
    std::shared_ptr<Tool> settingsTool() const;
    // The colour the preview draws with; none draws black.
    void setStrokeColor(const std::optional<platform::Color>& colour);
    const std::optional<platform::Color>& strokeColor() const { return strokeColor_; }
    bool needsBackground() const { return needsBackground_; }
    void setNeedsBackground(bool needs);
    // The picture under a preview that wants one: a light check that shows what the tool
    // leaves clear.
    static const QImage& backgroundImage();

    void setSnapshotQueue(std::shared_ptr<platform::DispatchQueue> queue);
    void setSnapshotHandler(SnapshotHandler handler);
    SnapshotHandler snapshotHandler() const;
    void setToolSettingsHandler(ToolSettingsHandler handler);

    bool isRendering() const { return rendering_; }
    void startRendering();
    void stopRendering();
    // Marks the preview for redrawing and, while rendering, draws it again.
    void updateSettings();

    // What the view shows: the last finished pass (null before the first), the number of
    // passes finished, and whether the current settings are drawn.
    const QImage& sketch() const { return sketch_; }
    std::size_t passCount() const { return passes_; }
    bool isRendered() const { return rendered_; }

    void layoutSubviews() override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ToolSketchView();
    friend class platform::View;

private:
    std::optional<ToolSketchRequest> makeRequest();
    void startPass();
    void passFinished(const QImage& image, double scale);
    void deliverSnapshot(const QImage& image, double scale);
    double contentScale() const;

    std::shared_ptr<ToolSettings> settings_;
    std::shared_ptr<Tool> tool_;
    std::optional<platform::Color> strokeColor_;
    bool needsBackground_ = false;
    ToolSettingsHandler toolSettingsHandler_;

    // Shared with the snapshot operations, which may outlive the view (they then do
    // nothing) and run on another queue.
    struct SnapshotTarget {
        std::mutex mutex;
        SnapshotHandler handler;
        std::shared_ptr<platform::DispatchQueue> queue;
    };
    std::shared_ptr<SnapshotTarget> snapshotTarget_ = std::make_shared<SnapshotTarget>();

    bool rendering_ = false, rendered_ = false;
    bool inFlight_ = false, pending_ = false;
    bool seeded_ = false;
    unsigned seed_ = 0;
    platform::Size drawnSize_;
    QImage sketch_;
    std::size_t passes_ = 0;
    ToolSettingsChangeWatch settingsWatch_;
};

}  // namespace lumigra
