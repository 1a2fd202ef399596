/*
 * Turns Qt's window events into calls on the view tree and drives its frames. A redraw request
 * from the frame clock or a layer ends in update(); the UpdateRequest that follows ticks the
 * clock, lays out and paints, and asks for another while the clock wants frames. Mouse, pen and
 * screen contacts share one TouchSequencer under separate ids, while hover, scrolling, native
 * gestures and keys go to the window directly. Text composition goes to the first responder
 * instead.
 */
#include "platform/view/host/WindowHost.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/PencilWatch.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"
#include "platform/view/host/WindowFramePainter.h"
#include "platform/view/host/WindowDragDrop.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/render/ViewRenderer.h"
#include "platform/view/text/TextInputClient.h"
#include <QGuiApplication>
#include <QInputMethod>

#include <QPainter>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace lumigra::platform {

PencilAngles pencilAnglesFromTilt(double xTilt, double yTilt) {
    // The pen's direction vector (tan x, tan y, 1): its angle above the screen and its
    // direction in the screen plane.
    const double tx = std::tan(xTilt * M_PI / 180), ty = std::tan(yTilt * M_PI / 180);
    // An upright pen has tilt 0, 0, so planar is 0, the altitude is a right angle and the azimuth
    // is set to 0, as no direction exists. A lean of 45 degrees along x gives tx 1 and ty 0:
    // altitude 45 degrees, azimuth 0. The same lean along y gives an azimuth of 90 degrees.
    // Results are in radians.
    const double planar = std::hypot(tx, ty);
    return {std::atan2(1.0, planar), planar > 0 ? std::atan2(ty, tx) : 0.0};
}

// Flags add up, so Ctrl+Shift gives Command and Shift together. Qt's Meta takes the Control flag,
// which Ctrl leaves free by acting as Command.
unsigned modifierFlagsFromQt(int m) {
    unsigned flags = 0;
    if (m & Qt::ShiftModifier) flags |= KeyModifierShift;
    if (m & Qt::ControlModifier) flags |= KeyModifierCommand;
    if (m & Qt::AltModifier) flags |= KeyModifierAlternate;
    if (m & Qt::MetaModifier) flags |= KeyModifierControl;
    if (m & Qt::KeypadModifier) flags |= KeyModifierNumericPad;
    return flags;
}

namespace {
// These ids share one TouchSequencer, so the ranges must stay apart: a screen point with Qt id 3
// becomes 103, clear of the mouse and the pen.
constexpr std::uint64_t kMouseTouch = 1, kPencilTouch = 2, kFirstScreenTouch = 100;
}

WindowHost::WindowHost(std::shared_ptr<platform::Window> window) : window_(std::move(window)) {
    touches_ = std::make_unique<TouchSequencer>(window_);
    // Fractions of a point are cut off: a window 800.5 wide opens 800 wide.
    Rect b = window_->bounds();
    resize(int(b.width()), int(b.height()));
    FrameClock::shared().onWantsFrames = [this] { scheduleFrame(); };
    Layer::onNeedsRedraw() = [this] { scheduleFrame(); };
    // A drag that leaves the window goes on in other applications.
    DragDropController::shared().dragOutOfWindow = [this](DragSession& session) { return runSystemDrag(this, session); };
}

// The callbacks set in the constructor captured this; a layer change or a request for frames after
// this point would otherwise call into a destroyed window.
WindowHost::~WindowHost() {
    FrameClock::shared().onWantsFrames = nullptr;
    Layer::onNeedsRedraw() = nullptr;
    DragDropController::shared().dragOutOfWindow = nullptr;
}

void WindowHost::scheduleFrame() {
    // Marks the window dirty; Qt coalesces the requests into one update per frame.
    update();
}

// Time moves first, so layout works with this frame's moment. The display scale is read anew each
// frame because the window can move to a screen with another pixel ratio.
void WindowHost::renderFrame() {
    FrameClock::shared().tick();
    window_->setDisplayScale(devicePixelRatio());
    window_->layoutIfNeeded();
}

// Input-method, drag and native-gesture events stop here. Update requests and hover do their work
// and still pass to QRasterWindow, which turns an update request into paintEvent.
bool WindowHost::event(QEvent* e) {
    if (e->type() == QEvent::InputMethodQuery) {
        answerInputMethodQuery(*static_cast<QInputMethodQueryEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::InputMethod) {
        applyInputMethodEvent(*static_cast<QInputMethodEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::UpdateRequest) {
        // Advance time and lay out, then let the window paint; keep going while
        // something animates.
        renderFrame();
        bool handled = QRasterWindow::event(e);
        // Asked after the tick, so an animation that ended in this frame brings no further one.
        if (FrameClock::shared().wantsFrames()) scheduleFrame();
        return handled;
    }
    if (handleWindowDragEvent(window_, e)) return true;
    if (e->type() == QEvent::NativeGesture) {
        // Kinds that convert to nothing are dropped, yet the event still counts as handled.
        if (auto event = nativeGestureFromQt(*static_cast<QNativeGestureEvent*>(e), FrameClock::shared().now()))
            window_->sendNativeGestureEvent(*event);
        return true;
    }
    if (e->type() == QEvent::HoverMove || e->type() == QEvent::HoverLeave || e->type() == QEvent::Leave) {
        Event hover;
        hover.type = EventType::Hover;
        hover.timestamp = FrameClock::shared().now();
        // A Leave event is no QHoverEvent, so the cast gives null and the location keeps its
        // default. GestureArbiter::handleHover makes no hit test when hoverInside is false.
        if (auto h = dynamic_cast<QHoverEvent*>(e)) hover.pointerLocation = {h->position().x(), h->position().y()};
        hover.hoverInside = e->type() == QEvent::HoverMove;
        window_->sendHoverEvent(hover);
    }
    return QRasterWindow::event(e);
}

// Qt may paint without an update request, for instance when the window is uncovered, so layout is
// brought up to date here as well. The clock is read but not ticked: advancing it belongs to
// renderFrame.
void WindowHost::paintEvent(QPaintEvent*) {
    window_->layoutIfNeeded();
    WindowFramePainter::paint(*window_, *this, FrameClock::shared().now());
}

void WindowHost::resizeEvent(QResizeEvent*) {
    window_->setFrame(Rect(0, 0, width(), height()));
    scheduleFrame();
}

namespace {
TouchSequencer::Sample mouseSample(const QMouseEvent& e) {
    TouchSequencer::Sample s;
    s.modifierFlags = modifierFlagsFromQt(int(e.modifiers()));
    return s;
}
}  // namespace

std::optional<Event> nativeGestureFromQt(const QNativeGestureEvent& e, double timestamp) {
    Event event;
    event.type = EventType::NativeGesture;
    event.timestamp = timestamp;
    event.pointerLocation = {e.position().x(), e.position().y()};
    event.modifierFlags = modifierFlagsFromQt(int(e.modifiers()));
    // Start and end do not say which gesture they belong to; the Changed steps between them carry
    // the kind and the amount. A zoom passes its value on as it is, a rotation of 90 becomes about
    // 1.57, and a pan fills scrollDelta in place of gestureDelta.
    switch (e.gestureType()) {
    case Qt::BeginNativeGesture: event.scrollPhase = ScrollPhase::Began; break;
    case Qt::EndNativeGesture: event.scrollPhase = ScrollPhase::Ended; break;
    case Qt::ZoomNativeGesture:
        event.scrollPhase = ScrollPhase::Changed;
        event.gestureKind = NativeGestureKind::Magnify;
        event.gestureDelta = e.value();
        break;
    case Qt::RotateNativeGesture:
        event.scrollPhase = ScrollPhase::Changed;
        event.gestureKind = NativeGestureKind::Rotate;
        event.gestureDelta = e.value() * M_PI / 180.0;  // Qt reports degrees
        break;
    case Qt::PanNativeGesture:
        event.scrollPhase = ScrollPhase::Changed;
        event.gestureKind = NativeGestureKind::Pan;
        event.scrollDelta = {e.delta().x(), e.delta().y()};
        break;
    default: return std::nullopt;
    }
    return event;
}

void WindowHost::mousePressEvent(QMouseEvent* e) {
    // Synthesized mouse events are skipped because touchEvent and tabletEvent take the real input;
    // using both would press twice for one finger. A right press counts only while the mouse touch
    // is up, so it cannot cut into a running drag.
    if (e->button() == Qt::RightButton && e->source() == Qt::MouseEventNotSynthesized && !touches_->isDown(kMouseTouch)) {
        window_->sendSecondaryPress({e->position().x(), e->position().y()});
        return;
    }
    if (e->button() != Qt::LeftButton || e->source() != Qt::MouseEventNotSynthesized) return;
    touches_->down(kMouseTouch, {e->position().x(), e->position().y()}, mouseSample(*e));
}

void WindowHost::mouseMoveEvent(QMouseEvent* e) {
    if (e->source() != Qt::MouseEventNotSynthesized) return;
    // With the button held, a move belongs to the touch; otherwise it is hover.
    if (touches_->isDown(kMouseTouch)) {
        touches_->move(kMouseTouch, {e->position().x(), e->position().y()}, mouseSample(*e));
        return;
    }
    Event hover;
    hover.type = EventType::Hover;
    hover.timestamp = FrameClock::shared().now();
    hover.pointerLocation = {e->position().x(), e->position().y()};
    window_->sendHoverEvent(hover);
}

void WindowHost::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && e->source() == Qt::MouseEventNotSynthesized) touches_->up(kMouseTouch);
}

void WindowHost::tabletEvent(QTabletEvent* e) {
    TouchSequencer::Sample s;
    s.type = TouchType::Pencil;
    // A pressure of 0.25 gives force 1, and 0.5 gives 2.
    s.force = e->pressure() * 4.0;  // the pencil's force scale: 0…4, 1 a normal press
    auto angles = pencilAnglesFromTilt(e->xTilt(), e->yTilt());
    s.altitude = angles.altitude;
    s.azimuth = angles.azimuth;
    Point p{e->position().x(), e->position().y()};
    // Read before the switch below, because down and up change the answer. A press counts as
    // touching although the sequencer has not heard of it yet; a move with the pen lifted is
    // hover, and PencilWatch is then passed true.
    const bool touching = e->type() == QEvent::TabletPress || touches_->isDown(kPencilTouch);
    if (e->type() == QEvent::TabletPress || e->type() == QEvent::TabletMove) PencilWatch::shared().sawPencil(!touching);
    switch (e->type()) {
    case QEvent::TabletPress: touches_->down(kPencilTouch, p, s); break;
    case QEvent::TabletMove:
        if (touches_->isDown(kPencilTouch)) {
            touches_->move(kPencilTouch, p, s);
        } else {
            Event hover;
            hover.type = EventType::Hover;
            hover.timestamp = FrameClock::shared().now();
            hover.pointerLocation = p;
            window_->sendHoverEvent(hover);
        }
        break;
    case QEvent::TabletRelease: touches_->up(kPencilTouch); break;
    default: break;
    }
    // Accepting the event keeps Qt from synthesizing mouse events for the pen.
    e->accept();
}

void WindowHost::touchEvent(QTouchEvent* e) {
    for (const auto& point : e->points()) {
        std::uint64_t id = kFirstScreenTouch + std::uint64_t(point.id());
        Point p{point.position().x(), point.position().y()};
        TouchSequencer::Sample s;
        // Screen pressure is passed on as Qt gives it, without the pen's factor of 4.
        s.force = point.pressure();
        switch (point.state()) {
        case QEventPoint::Pressed: touches_->down(id, p, s); break;
        case QEventPoint::Updated: touches_->move(id, p, s); break;
        case QEventPoint::Released: touches_->up(id); break;
        default: break;
        }
    }
    // A cancel goes by a fixed range of ids, 100 to 131, whatever points the event lists.
    if (e->type() == QEvent::TouchCancel)
        for (std::uint64_t id = kFirstScreenTouch; id < kFirstScreenTouch + 32; ++id) touches_->cancel(id);
    e->accept();
}

double WindowHost::wheelStepPoints() {
    // Three lines of 20 points make 60 points a notch. A setting of 0 still counts as one line, so
    // the wheel keeps scrolling.
    const int lines = QGuiApplication::styleHints() ? QGuiApplication::styleHints()->wheelScrollLines() : 3;
    return std::max(1, lines) * kWheelLinePoints;
}

// Shapes one event by its phase and sends it at the end; two cases send an extra event first, so
// the receiver sees a gesture with a start. At three lines a notch, an angle of -240 is -2 notches
// of 60, or -120 points.
void WindowHost::wheelEvent(QWheelEvent* e) {
    Event scroll;
    scroll.type = EventType::Scroll;
    scroll.timestamp = FrameClock::shared().now();
    scroll.pointerLocation = {e->position().x(), e->position().y()};
    scroll.modifierFlags = modifierFlagsFromQt(int(e->modifiers()));
    QPoint pixels = e->pixelDelta();
    // A touchpad says how far the fingers went. A wheel says how far it turned (120 a
    // notch): a notch scrolls the lines the desktop asks for (three by default), as other
    // programs on the same desktop do.
    QPointF delta = pixels.isNull() ? QPointF(e->angleDelta()) / 120.0 * wheelStepPoints() : QPointF(pixels);
    // Content follows the fingers: scrolling down moves the content up.
    scroll.scrollDelta = {delta.x(), delta.y()};
    switch (e->phase()) {
    case Qt::ScrollBegin:
        wheelScrolling_ = true;
        scroll.scrollPhase = ScrollPhase::Began;
        break;
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum:
        // Momentum can follow a ScrollEnd, and an update can come with no begin. GestureArbiter
        // picks recognizers only at a start, so one is sent first, with no distance; the real
        // delta then travels once, in Changed.
        if (!wheelScrolling_) {
            wheelScrolling_ = true;
            Event begin = scroll;
            begin.scrollPhase = ScrollPhase::Began;
            begin.scrollDelta = {};
            window_->sendScrollEvent(begin);
        }
        scroll.scrollPhase = ScrollPhase::Changed;
        break;
    case Qt::ScrollEnd:
        wheelScrolling_ = false;
        scroll.scrollPhase = ScrollPhase::Ended;
        break;
    case Qt::NoScrollPhase:
    default:
        // A mouse wheel: one short gesture per notch.
        scroll.scrollPhase = ScrollPhase::Began;
        // Began carries the whole distance. The Ended sent below carries none, or the notch would
        // scroll twice.
        window_->sendScrollEvent(scroll);
        scroll.scrollPhase = ScrollPhase::Ended;
        scroll.scrollDelta = {};
        break;
    }
    window_->sendScrollEvent(scroll);
    e->accept();
}

namespace {
KeyPress pressFromQt(const QKeyEvent& e, KeyPress::Phase phase) {
    KeyPress p;
    p.phase = phase;
    p.keyCode = hidUsageForQtKey(e.key());
    p.modifierFlags = modifierFlagsFromQt(int(e.modifiers()));
    p.characters = e.text().toStdString();
    // Qt's key codes from 0x20 to 0x7e are ASCII characters, so Shift+A gives a capital in
    // characters and a small letter here. Keys outside that range, such as the arrows, use the
    // event's text.
    QString plain = e.key() >= 0x20 && e.key() < 0x7f ? QString(QChar(e.key())).toLower() : e.text();
    p.charactersIgnoringModifiers = plain.toStdString();
    p.timestamp = FrameClock::shared().now();
    return p;
}
}  // namespace

void WindowHost::keyPressEvent(QKeyEvent* e) { sendKeyPress(e); }

bool WindowHost::sendKeyPress(QKeyEvent* e) {
    // A repeat is dropped before the window sees it and reported as not taken.
    if (e->isAutoRepeat()) return false;
    const bool handled = window_->sendKeyPress(pressFromQt(*e, KeyPress::Phase::Began));
    // The caret may have moved: the input method places its window by it.
    if (auto* method = QGuiApplication::inputMethod()) method->update(Qt::ImQueryInput);
    return handled;
}

// Null when there is no first responder or it takes no text. The pointer is not owned, so callers
// fetch it for each event and do not keep it.
TextInputClient* WindowHost::textInputClient() const {
    return dynamic_cast<TextInputClient*>(window_->firstResponder().get());
}

void WindowHost::answerInputMethodQuery(QInputMethodQueryEvent& query) const {
    auto* client = textInputClient();
    const auto queries = query.queries();
    // Answered even without a client, since false is how the input method learns that no text is
    // wanted. The other queries need text to answer from and stay unset.
    if (queries & Qt::ImEnabled) query.setValue(Qt::ImEnabled, client != nullptr);
    if (!client) return;
    auto& editing = client->textEditing();
    const Rect caret = client->caretRectInWindow();
    if (queries & Qt::ImCursorRectangle)
        query.setValue(Qt::ImCursorRectangle, QRectF(caret.origin.x, caret.origin.y, caret.size.width, caret.size.height));
    if (queries & Qt::ImSurroundingText) query.setValue(Qt::ImSurroundingText, editing.text());
    if (queries & Qt::ImCursorPosition) query.setValue(Qt::ImCursorPosition, editing.caret());
    if (queries & Qt::ImAnchorPosition) {
        auto range = editing.selectedRange();
        // The anchor is the end of the selection where the caret is not. A range at 2 of length 3
        // gives 2 with the caret at 5, and 5 with the caret at 2. At length 0 both branches give
        // the same position.
        query.setValue(Qt::ImAnchorPosition, editing.caret() == range.location ? range.location + range.length : range.location);
    }
    if (queries & Qt::ImCurrentSelection) {
        auto range = editing.selectedRange();
        query.setValue(Qt::ImCurrentSelection, editing.text().mid(range.location, range.length));
    }
}

void WindowHost::applyInputMethodEvent(QInputMethodEvent& event) {
    auto* client = textInputClient();
    if (!client) {
        event.ignore();
        return;
    }
    // The text changes first and the client is told afterwards, so it reacts to the new text; the
    // frame that shows it is requested last.
    client->textEditing().applyComposition(event.preeditString(), event.commitString(), event.replacementStart(),
                                           event.replacementLength());
    client->textInputDidChange();
    event.accept();
    scheduleFrame();
}

void WindowHost::keyReleaseEvent(QKeyEvent* e) {
    // Some platforms send a release and a press for each repeat; passing those on would end a key
    // that is still held.
    if (e->isAutoRepeat()) return;
    window_->sendKeyPress(pressFromQt(*e, KeyPress::Phase::Ended));
}

}  // namespace lumigra::platform
