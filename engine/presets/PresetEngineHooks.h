#pragma once

// Connects the presets to the parts of the engine that call back into them: the
// stroke passes and tool slots (through their preset access table), the tap state's
// tool tap and the brushes' symmetry copies. Runs once, at the first canvas; a preset
// access table installed before it is kept.
void presetInstallEngineHooks();
