/*
 * Finds a named sound in the main bundle and hands its path, with a gain, to a replaceable player
 * function. setup() routes button clicks and the screens' sound requests into playSoundNamed,
 * which reads its preferences on each call, so a changed setting counts from the next sound.
 */
#include "app/sound/AudioManager.h"

#include "app/preferences/Preferences.h"
#include "platform/audio/InterfaceSoundPlayer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/ButtonExtensions.h"

namespace lumigra {

AudioManager& AudioManager::sharedManager() {
    static AudioManager manager;
    return manager;
}

AudioManager::AudioManager() {
    player = [](const std::string& path, double gain) { platform::InterfaceSoundPlayer::shared().play(path, gain); };
}

void AudioManager::setup() {
    ButtonUtils::setClickSound([] { sharedManager().playSoundNamed("clic03"); });
    ViewControllerUtils::interfaceSoundPlayer() = [](const std::string& name) { sharedManager().playSoundNamed(name); };
}

void AudioManager::playSoundNamed(const std::string& name) {
    // A preference that is not found counts as off, so nothing is looked up or logged.
    auto enabled = Preference::preferenceWithIdentifier("play-audio");
    if (!enabled || !enabled->value().boolValue()) return;
    auto path = platform::Bundle::main().pathForResource(name, "aiff", "sounds/interface");
    if (!path) {
        platform::logInfo("Unable to load sound with name " + name + " in Bundle");
        return;
    }
    // Without a volume preference the gain is 1.0; an emptied player makes the call end silently.
    auto volume = Preference::preferenceWithIdentifier("sound-volume");
    if (player) player(*path, volume ? volume->value().doubleValue() : 1.0);
}

void AudioManager::terminate() { platform::InterfaceSoundPlayer::shared().terminate(); }

}  // namespace lumigra
