#pragma once

// What the preset reader keeps while one document is read: the preset being filled and
// the id map. The map lives only for one document; entries point at elements the
// preset's slots own, so an element the reader frees is forgotten here first.

#include "engine/elements/EngineElement.h"
#include "engine/presets/EnginePreset.h"

#include <map>
#include <string>

struct PresetIdEntry {
    EngineElement* element = nullptr;
    EnginePropertySetter setter = nullptr;
};

struct PresetReaderContext {
    EnginePreset* preset = nullptr;
    std::map<std::string, PresetIdEntry> ids;
};

// Attribute lists as Expat hands them: name, value, name, value, …, none.
using PresetAttributes = const char**;

// The "Brush" element and the tap defaults (PresetBrushAttributes.cpp).
void presetReadBrushElement(PresetReaderContext& context, PresetAttributes attributes);

// Before the reader frees an element (with its children and inner brushes): drops the
// id entries naming any of them and unbinds every Speed aimed at them, with its
// animated-property record, so nothing is left pointing at freed memory.
void presetForgetElement(PresetReaderContext& context, EngineElement* element);
