/*
 * Each request becomes a job on one serial queue, where a sound file is decoded whole into memory,
 * handed to OpenAL as a buffer and started on a source of its own. The output and its list of
 * voices are used on that queue alone, so they need no lock. OpenAL calls act on the current
 * context, so a job goes through ensureOutput() before it makes any. Finished voices are freed
 * when a later job looks for them, not at the moment they end.
 */
#include "platform/audio/InterfaceSoundPlayer.h"

#include "platform/foundation/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <future>
#include <sndfile.h>

namespace lumigra::platform {

namespace {
// The output's context is made current for the player's thread only: the engine keeps its
// own context current for the rest of the process.
using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);

// An interface sound is a few seconds at most; anything longer is not one.
constexpr sf_count_t kMaximumFrames = 48000 * 10;
}  // namespace

// output_ is either null or fully opened, with a device, a context and the function that makes the
// context current.
struct InterfaceSoundPlayer::Output {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    SetThreadContext setThreadContext = nullptr;
    struct Voice {
        ALuint source = 0, buffer = 0;
    };
    std::vector<Voice> voices;
};

InterfaceSoundPlayer& InterfaceSoundPlayer::shared() {
    static InterfaceSoundPlayer player;
    return player;
}

InterfaceSoundPlayer::InterfaceSoundPlayer() : queue_(DispatchQueue::makeSerial("interface sounds")) {}

// The output goes with the process: terminate() is for an orderly end.
InterfaceSoundPlayer::~InterfaceSoundPlayer() = default;

bool InterfaceSoundPlayer::ensureOutput() {
    // Being current is a property of the thread, so the context is set again on each call rather
    // than assumed to be in place still.
    if (output_) return output_->setThreadContext(output_->context);
    if (outputFailed_) return false;
    auto output = std::make_unique<Output>();
    output->device = alcOpenDevice(nullptr);
    // alcMakeContextCurrent would switch the context of the whole process, so without this
    // extension no context is created and the output counts as failed.
    if (output->device && alcIsExtensionPresent(output->device, "ALC_EXT_thread_local_context"))
        output->setThreadContext = reinterpret_cast<SetThreadContext>(alcGetProcAddress(output->device, "alcSetThreadContext"));
    if (output->device && output->setThreadContext) output->context = alcCreateContext(output->device, nullptr);
    if (!output->context || !output->setThreadContext(output->context)) {
        if (output->device) alcCloseDevice(output->device);
        logWarning("No audio output for interface sounds: they stay silent");
        outputFailed_ = true;
        return false;
    }
    output_ = std::move(output);
    return true;
}

void InterfaceSoundPlayer::reapFinished() {
    auto& voices = output_->voices;
    for (auto it = voices.begin(); it != voices.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            ++it;
            continue;
        }
        // The source goes first, because OpenAL refuses to delete a buffer that is still attached
        // to a source.
        alDeleteSources(1, &it->source);
        alDeleteBuffers(1, &it->buffer);
        it = voices.erase(it);
    }
}

void InterfaceSoundPlayer::play(const std::string& path, double gain, std::function<void(bool)> started) {
    queue_->async([this, path, gain, started = std::move(started)] {
        bool ok = false;
        if (ensureOutput()) {
            reapFinished();
            SF_INFO info{};
            SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
            if (!file) {
                logWarning("Unable to read the sound " + path + ": " + sf_strerror(nullptr));
            } else if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0 ||
                       info.frames > kMaximumFrames) {
                logWarning("Unable to play the sound " + path + ": not a short mono or stereo sound");
                sf_close(file);
            } else {
                std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
                const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
                sf_close(file);
                Output::Voice voice;
                alGenBuffers(1, &voice.buffer);
                // The size is in bytes and counts the frames really read: 1000 stereo frames give
                // 1000 * 2 * 2 = 4000. OpenAL copies the data, so `samples` may go away while the
                // sound plays.
                alBufferData(voice.buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                             ALsizei(read * info.channels * sizeof(short)), info.samplerate);
                alGenSources(1, &voice.source);
                alSourcei(voice.source, AL_BUFFER, ALint(voice.buffer));
                alSourcef(voice.source, AL_GAIN, ALfloat(std::clamp(gain, 0.0, 1.0)));
                alSourcePlay(voice.source);
                // OpenAL keeps an error until it is asked for, so one check covers the calls
                // above. The voice is stored even after an error, so that a later reapFinished()
                // can free it.
                ok = alGetError() == AL_NO_ERROR;
                output_->voices.push_back(voice);
            }
        }
        if (started) started(ok);
    });
}

// Blocks until the jobs queued before it are done. Calling it, or terminate(), from a `started`
// callback would make the queue wait for itself.
std::size_t InterfaceSoundPlayer::playingCount() {
    std::promise<std::size_t> count;
    queue_->async([&] {
        if (output_ && ensureOutput()) reapFinished();
        count.set_value(output_ ? output_->voices.size() : 0);
    });
    return count.get_future().get();
}

void InterfaceSoundPlayer::terminate() {
    std::promise<void> done;
    queue_->async([&] {
        if (output_ && ensureOutput()) {
            for (auto& voice : output_->voices) {
                alSourceStop(voice.source);
                alDeleteSources(1, &voice.source);
                alDeleteBuffers(1, &voice.buffer);
            }
            // The context stops being current, is destroyed, and only then is its device closed.
            // With output_ null afterwards, a later play() opens a new output.
            output_->setThreadContext(nullptr);
            alcDestroyContext(output_->context);
            alcCloseDevice(output_->device);
        }
        output_.reset();
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace lumigra::platform
