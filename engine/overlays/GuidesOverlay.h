#pragma once

// The guides overlay's operations. Callers hold the engine lock with the GL context
// current (loading and drawing touch GL).

#include "engine/canvas/EngineGuides.h"

EngineGuides* guidesCreate(const char* textureName, float scale, float opacity);
void guidesFree(EngineGuides* guides);

// The same name again changes nothing; another name replaces the texture (loaded at
// scale 1); none removes it.
void guidesSetTexture(EngineGuides* guides, const char* name);
// The requested name of the texture, or none.
const char* guidesGetTextureName(const EngineGuides* guides);
void guidesSetScale(EngineGuides* guides, float scale);
float guidesGetScale(const EngineGuides* guides);
void guidesSetOpacity(EngineGuides* guides, float opacity);
void guidesSetHidden(EngineGuides* guides, bool hidden);
bool guidesIsHidden(const EngineGuides* guides);
// A texture is set and the overlay is not hidden.
bool guidesIsVisible(const EngineGuides* guides);

// Lays the texture over the viewport (x, y, w, h; y down) as repeating tiles centred on
// it, one tile covering its tile size × zoom × scale, in black at the overlay's opacity
// through the texture's alpha, over what the bound framebuffer holds.
void guidesDraw(EngineGuides* guides, float x, float y, float w, float h, float zoom);
