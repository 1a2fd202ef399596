/*
 * Turns one script command and the arguments left on its stream into canvas input, drawn frames or
 * a printed state. Each run makes sure the canvas reads a simulated clock, which moves only when a
 * frame is ticked, so timing depends on the script and not on the machine. Touch, pencil and key
 * samples are stamped from that clock, while scroll and hover carry no time. Callers ask handles
 * first, because run returns true for a command it does not know.
 */
#include "HostInputScript.h"

#include "engine/input/EngineInputEvents.h"

#include <algorithm>
#include <cstdio>

namespace lumigra::devtools {

namespace {

// The phase is written only when the word matches, so the caller must not use it after false.
bool parsePhase(const std::string& word, int* phase) {
    if (word == "began") *phase = kTouchBegan;
    else if (word == "moved") *phase = kTouchMoved;
    else if (word == "ended") *phase = kTouchEnded;
    else return false;
    return true;
}

}  // namespace

// Keep this list in step with the branches of run: HostScript passes on only the commands named
// here, and a name without a branch would succeed and do nothing.
bool HostInputScript::handles(const std::string& command) {
    return command == "touch" || command == "pencil" || command == "key" || command == "scroll" ||
           command == "hover" || command == "tick" || command == "wait" || command == "state" || command == "view";
}

void HostInputScript::useSimulatedClock() {
    if (simulated_) return;
    simulated_ = true;
    // The callback holds this object's address, so the object must stay in place for as long as
    // the canvas may ask for the time.
    canvasSetTimeSource(canvas_, [this] { return clockMicros_; });
}

// The host's clock never repeats a time: every sample gets a later one.
uint64_t HostInputScript::nextTimestamp() {
    // With the clock at 1000000, two samples in a row get 1000000 and 1000001. After a tick of
    // 16667 the next one gets 1016667.
    lastTimestamp_ = std::max<uint64_t>(lastTimestamp_ + 1, static_cast<uint64_t>(clockMicros_));
    return lastTimestamp_;
}

void HostInputScript::tick() {
    // The clock moves before the draw, so the frame already sees its new time.
    clockMicros_ += static_cast<int64_t>(canvas_->framePeriodMicros);
    canvasDrawFrame(canvas_);
}

bool HostInputScript::run(const std::string& command, std::istream& in, std::string* error) {
    useSimulatedClock();
    if (command == "touch" || command == "pencil") {
        std::string phaseWord, id;
        int phase = 0;
        float x, y, force = 0, altitude = 0, azimuthX = 0, azimuthY = 0;
        if (!(in >> phaseWord >> id >> x >> y) || !parsePhase(phaseWord, &phase)) {
            *error = "expected began|moved|ended ID X Y";
            return false;
        }
        if (command == "pencil" && !(in >> force >> altitude >> azimuthX >> azimuthY)) {
            *error = "expected began|moved|ended ID X Y FORCE ALTITUDE AZIMUTHX AZIMUTHY";
            return false;
        }
        // The word none sends a null identifier. Otherwise the pointer is into id and is valid
        // only within this branch.
        const char* uuid = id == "none" ? nullptr : id.c_str();
        // Taken after all parsing has succeeded, so a refused line uses up no timestamp.
        uint64_t t = nextTimestamp();
        if (command == "touch") {
            if (phase == kTouchBegan) canvasTouchBegan(canvas_, uuid, t, x, y);
            else if (phase == kTouchMoved) canvasTouchMoved(canvas_, uuid, t, x, y);
            else canvasTouchEnded(canvas_, uuid, t, x, y);
        } else {
            if (phase == kTouchBegan) canvasPencilTouchBegan(canvas_, uuid, t, x, y, force, altitude, azimuthX, azimuthY);
            else if (phase == kTouchMoved) canvasPencilTouchMoved(canvas_, uuid, t, x, y, force, altitude, azimuthX, azimuthY);
            else canvasPencilTouchEnded(canvas_, uuid, t, x, y, force, altitude, azimuthX, azimuthY);
        }
    } else if (command == "key") {
        std::string action;
        uint64_t usage;
        if (!(in >> action >> usage) || (action != "press" && action != "release")) {
            *error = "expected press|release USAGE";
            return false;
        }
        if (action == "press") canvasKeyPressed(canvas_, nextTimestamp(), usage);
        else canvasKeyReleased(canvas_, nextTimestamp(), usage);
    } else if (command == "scroll") {
        float x, y, dx, dy;
        if (!(in >> x >> y >> dx >> dy)) {
            *error = "expected X Y DX DY";
            return false;
        }
        canvasScroll(canvas_, x, y, dx, dy);
    } else if (command == "hover") {
        int pencil;
        float x, y, z;
        if (!(in >> pencil >> x >> y >> z)) {
            *error = "expected PENCIL(0|1) X Y Z";
            return false;
        }
        canvasHover(canvas_, pencil, x, y, z);
    } else if (command == "tick") {
        tick();
    } else if (command == "wait") {
        float seconds;
        if (!(in >> seconds) || seconds < 0 || seconds > 3600) {
            *error = "expected SECONDS (0-3600)";
            return false;
        }
        // At least one frame is drawn, even for wait 0. With a 16667 microsecond period, wait 0.05
        // draws three frames and ends at 50001, just past its target.
        auto until = clockMicros_ + static_cast<int64_t>(seconds * 1'000'000);
        do tick();
        while (clockMicros_ < until);
    } else if (command == "state") {
        std::printf("state %d\n", canvasGetState(canvas_));
    } else if (command == "view") {
        float centre[2] = {0, 0}, size[2] = {0, 0}, rotation = 0;
        canvasGetTransform(canvas_, centre, size, &rotation);
        std::printf("view centre=%g,%g size=%gx%g rotation=%g\n", centre[0], centre[1], size[0], size[1], rotation);
    }
    return true;
}

}  // namespace lumigra::devtools
