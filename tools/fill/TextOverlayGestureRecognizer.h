#pragma once

// Moves, turns and scales the text being placed, from two points on the overlay: one
// finger moves the text; two fingers either move it together (a two-finger move, which
// the overlay answers by stamping the text where it is) or turn and scale it so that
// the text stays under both fingers. Which of the two a two-finger gesture is gets
// decided from the fingers' movements since the second one landed: opposite movements
// turn and scale, parallel ones move, and the same answer is needed on two moves in a
// row before it takes effect. A second finger landing while one already moves the text
// turns and scales at once.
//
// All the geometry runs in canvas space: the projection maps it to the overlay, the
// model maps the text's own coordinates (points, origin at the centre of its box) to it.
//
// The same two points come from a touch screen's fingers, from a touchpad's pinch and
// turn (two virtual fingers about the pointer, turning and scaling from the start since
// the touchpad has told a pinch from a scroll already) and from a mouse with a modifier
// held (see DesktopFingerPair).

#include "platform/graphics/Geometry.h"
#include "platform/view/input/GestureRecognizer.h"
#include "tools/fill/DesktopFingerPair.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

class TextOverlayGestureRecognizer : public platform::GestureRecognizer {
public:
    enum TextOverlayState : int64_t {
        undecided = 0,
        movingWithOneFinger = 1,
        movingWithTwoFingers = 2,
        turningAndScaling = 3,
    };
    static constexpr int64_t neededRecognitionCount = 2;

    static std::shared_ptr<TextOverlayGestureRecognizer> create(Action action = {});

    platform::AffineTransform projection;  // canvas space → the overlay
    platform::AffineTransform model;       // text coordinates → canvas space

    int64_t textOverlayState() const { return textOverlayState_; }
    // Told of every new value of the state (the overlay stamps the text on a two-finger
    // move).
    std::function<void(int64_t)> textOverlayStateDidChange;
    // The next touch to begin is refused (the tap that ended editing outside the box).
    void ignoreNextTouch() { ignoresNextTouch_ = true; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;
    void nativeGestureEvent(const platform::Event& event) override;
    bool acceptsNativeGestures() const override { return true; }
    void reset() override;

    // Where the text's centre is on the overlay (the pivot of a modifier-drag's turn).
    platform::Point textCentreInOverlay() const;

private:
    struct Contact {
        uint64_t key = 0;  // a touch's identifier; virtual fingers have their own keys
        platform::Point location, previous;  // overlay coordinates
    };

    // The two-point input, whatever its source.
    void contactsBegan(const std::vector<Contact>& added);
    void contactsMoved();
    void contactsEnded(const std::vector<uint64_t>& keys);
    void moveTwoContacts();
    void recognize(int64_t kind);
    void setTextOverlayState(int64_t state);
    void advanceState();

    platform::Point toCanvas(platform::Point overlayPoint) const;
    platform::Point overlayLocation(const platform::Touch& touch) const;
    Contact* contact(uint64_t key);
    // A mouse touch with a modifier held becomes a pair of fingers.
    void updatePointerPair(platform::Point pointer);

    std::vector<Contact> currentContacts_;
    platform::Point from0_, from1_, offset_;
    double angle_ = 0, length_ = 0;
    int64_t textOverlayState_ = undecided;
    int64_t recognizedTextOverlayState_ = undecided, recognitionCount_ = 0;
    bool ignoresNextTouch_ = false;
    // A modifier-drag's pair and the touch driving it; a touchpad pinch's pair.
    std::optional<DesktopFingerPair> pointerPair_;
    uint64_t pointerTouch_ = 0;
    std::optional<DesktopFingerPair> touchpadPair_;
};

}  // namespace lumigra
