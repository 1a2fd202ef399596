#pragma once

// Interface sounds for screens all over the app (start screen, canvas, library, sharing),
// played by name only while the "play-audio" preference is on. The sounds are generated
// with the other resources ("sounds/interface/<name>.aiff"); the drawing engine's stroke
// sounds are not its business.

#include <functional>
#include <string>

namespace lumigra {

class AudioManager {
public:
    static AudioManager& sharedManager();

    // Connects the toolkit: its buttons click, and screens that name a sound reach this.
    void setup();
    void playSoundNamed(const std::string& name);
    // Stops every sound and lets the output go (the app is ending).
    void terminate();

    // Where a found sound file goes, with the "sound-volume" preference as its gain: the
    // platform's interface player unless replaced (tests).
    std::function<void(const std::string& path, double gain)> player;

private:
    AudioManager();
};

}  // namespace lumigra
