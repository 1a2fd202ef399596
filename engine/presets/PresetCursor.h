#pragma once

// A tool shapes the canvas's brush cursor: its dab's width, tip image and orientation.

struct EnginePreset;
struct EngineTouchEvent;

// The cursor's size from the tool's brush width, then its tip and orientation.
void presetUpdateCursor(EnginePreset* preset);
// The same with a pencil sample's azimuth and tilt when one is given; the hover state
// calls it at every move, so size and tool changes show at once.
void presetSetCursorAt(EnginePreset* preset, const EngineTouchEvent* point);
