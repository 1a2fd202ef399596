#include "app/video/VideoSoundOutput.h"

#include "app/video/VideoSoundDecoder.h"
#include "platform/foundation/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <array>
#include <chrono>
#include <vector>

namespace lumigra {

namespace {
// The output's context is current for the streaming thread only: the engine keeps its
// own context current for the rest of the process.
using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
// Four buffers of a tenth of a second each: enough to ride out a busy moment, short
// enough that a pause or a jump is heard at once.
constexpr int kBufferCount = 4;
constexpr double kBufferSeconds = 0.1;
}  // namespace

struct VideoSoundOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    SetThreadContext setThreadContext = nullptr;
    ALuint source = 0;
    std::array<ALuint, kBufferCount> buffers{};
    std::vector<ALuint> idle;        // buffers not in the queue
    std::vector<std::int16_t> carry;  // decoded samples not yet queued
    // Frames held by each queued buffer, in queue order.
    std::vector<long long> queuedFrames;

    ~Device() {
        if (context) {
            setThreadContext(context);
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
            alDeleteBuffers(kBufferCount, buffers.data());
            setThreadContext(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<VideoSoundOutput> VideoSoundOutput::open(const std::filesystem::path& file) {
    platform::ErrorPtr error;
    auto decoder = VideoSoundDecoder::open(file, &error);
    if (!decoder) return nullptr;  // no sound: the pictures play alone
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (device->device && alcIsExtensionPresent(device->device, "ALC_EXT_thread_local_context"))
        device->setThreadContext =
            reinterpret_cast<SetThreadContext>(alcGetProcAddress(device->device, "alcSetThreadContext"));
    if (device->device && device->setThreadContext) device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !device->setThreadContext(device->context)) {
        platform::logWarning("No audio output for the video: it plays without sound");
        return nullptr;
    }
    alGenSources(1, &device->source);
    alGenBuffers(kBufferCount, device->buffers.data());
    device->idle.assign(device->buffers.begin(), device->buffers.end());
    const bool made = alGetError() == AL_NO_ERROR;
    device->setThreadContext(nullptr);
    if (!made) {
        platform::logWarning("No audio output for the video: it plays without sound");
        return nullptr;
    }
    return std::unique_ptr<VideoSoundOutput>(new VideoSoundOutput(std::move(decoder), std::move(device)));
}

VideoSoundOutput::VideoSoundOutput(std::unique_ptr<VideoSoundDecoder> decoder, std::unique_ptr<Device> device)
    : decoder_(std::move(decoder)), device_(std::move(device)), duration_(decoder_->duration()) {
    thread_ = std::thread([this] { run(); });
}

VideoSoundOutput::~VideoSoundOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void VideoSoundOutput::play(double seconds) {
    {
        std::lock_guard lock(mutex_);
        startAt_ = seconds;
        pauseAsked_ = false;
        // Said at once, so the caller sees the state it asked for before the thread runs.
        playing_ = true;
        position_ = seconds;
    }
    wake_.notify_all();
}

void VideoSoundOutput::pause() {
    {
        std::lock_guard lock(mutex_);
        startAt_.reset();
        pauseAsked_ = true;
        playing_ = false;
    }
    wake_.notify_all();
}

void VideoSoundOutput::run() {
    device_->setThreadContext(device_->context);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Idle while paused; a tick at a quarter of a buffer while playing.
        wake_.wait_for(lock, std::chrono::milliseconds(playing_ ? 25 : 1000),
                       [this] { return quit_ || startAt_ || pauseAsked_; });
        if (quit_) break;
        auto startAt = startAt_;
        const bool pauseAsked = pauseAsked_;
        startAt_.reset();
        pauseAsked_ = false;
        lock.unlock();
        if (startAt) restart(*startAt);
        else if (pauseAsked) stopSource();
        else if (playing_) service();
        lock.lock();
    }
    lock.unlock();
    stopSource();
    device_->setThreadContext(nullptr);
}

void VideoSoundOutput::stopSource() {
    auto& d = *device_;
    alSourceStop(d.source);
    alSourcei(d.source, AL_BUFFER, 0);  // unqueues everything
    d.idle.assign(d.buffers.begin(), d.buffers.end());
    d.queuedFrames.clear();
    d.carry.clear();
}

void VideoSoundOutput::restart(double seconds) {
    stopSource();
    decoder_->seek(seconds);
    decoderEnded_ = false;
    baseTime_ = seconds;
    framesPlayed_ = 0;
    auto& d = *device_;
    while (!d.idle.empty() && queueBuffer(d.idle.back())) d.idle.pop_back();
    if (d.queuedFrames.empty()) {
        report(seconds, false);  // nothing left to hear from there
        return;
    }
    alSourcePlay(d.source);
}

bool VideoSoundOutput::queueBuffer(unsigned buffer) {
    auto& d = *device_;
    const int rate = decoder_->sampleRate();
    const auto wanted = std::size_t(rate * kBufferSeconds) * 2;
    while (d.carry.size() < wanted && !decoderEnded_) {
        auto chunk = decoder_->nextChunk();
        if (!chunk) {
            decoderEnded_ = true;
            break;
        }
        d.carry.insert(d.carry.end(), chunk->samples.begin(), chunk->samples.end());
    }
    const std::size_t take = std::min(wanted, d.carry.size());
    if (take == 0) return false;
    alBufferData(buffer, AL_FORMAT_STEREO16, d.carry.data(), ALsizei(take * sizeof(std::int16_t)), rate);
    d.carry.erase(d.carry.begin(), d.carry.begin() + std::ptrdiff_t(take));
    alSourceQueueBuffers(d.source, 1, &buffer);
    d.queuedFrames.push_back(static_cast<long long>(take / 2));
    return true;
}

void VideoSoundOutput::service() {
    auto& d = *device_;
    ALint processed = 0;
    alGetSourcei(d.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !d.queuedFrames.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(d.source, 1, &buffer);
        framesPlayed_ += d.queuedFrames.front();
        d.queuedFrames.erase(d.queuedFrames.begin());
        d.idle.push_back(buffer);
    }
    while (!d.idle.empty() && queueBuffer(d.idle.back())) d.idle.pop_back();
    ALint offset = 0, state = AL_STOPPED;
    alGetSourcei(d.source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(d.source, AL_SOURCE_STATE, &state);
    bool stillPlaying = true;
    if (state != AL_PLAYING) {
        // Starved on a busy machine: play on with what is queued; at the end, stop.
        if (!d.queuedFrames.empty()) alSourcePlay(d.source);
        else stillPlaying = false;
    }
    report(baseTime_ + double(framesPlayed_ + offset) / decoder_->sampleRate(), stillPlaying);
}

void VideoSoundOutput::report(double position, bool playing) {
    // A request that came in meanwhile has said its own state: this one is out of date.
    std::lock_guard lock(mutex_);
    if (startAt_ || pauseAsked_) return;
    position_ = position;
    playing_ = playing;
}

}  // namespace lumigra
