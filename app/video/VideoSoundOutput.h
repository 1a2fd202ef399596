#pragma once

// Plays the sound of a video through OpenAL Soft, streamed from its decoder by a thread
// of its own. The player starts it at the time of the picture shown and moves it again
// whenever the two drift apart, so the sound follows the pictures (which keep time on
// the frame clock). A file without sound, or a machine without audio output, gives no
// output and the pictures play alone.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lumigra {

class VideoSoundDecoder;

class VideoSoundOutput {
public:
    static std::unique_ptr<VideoSoundOutput> open(const std::filesystem::path& file);
    ~VideoSoundOutput();
    VideoSoundOutput(const VideoSoundOutput&) = delete;
    VideoSoundOutput& operator=(const VideoSoundOutput&) = delete;

    // Plays from `seconds` (also when already playing: the sound moves there).
    void play(double seconds);
    void pause();
    // Playing until paused or until the sound runs out.
    bool isPlaying() const { return playing_; }
    // The time of the sample heard now, in seconds from the start.
    double position() const { return position_; }
    double duration() const { return duration_; }

private:
    struct Device;
    VideoSoundOutput(std::unique_ptr<VideoSoundDecoder> decoder, std::unique_ptr<Device> device);
    void run();
    void restart(double seconds);
    void stopSource();
    bool queueBuffer(unsigned buffer);
    void service();
    void report(double position, bool playing);

    std::unique_ptr<VideoSoundDecoder> decoder_;
    std::unique_ptr<Device> device_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<double> startAt_;  // asked for by play(), taken by the thread
    bool pauseAsked_ = false, quit_ = false;
    std::atomic<bool> playing_{false};
    std::atomic<double> position_{0};
    double duration_ = 0;
    // The thread's own: where the queue began and how much of it has been played.
    double baseTime_ = 0;
    long long framesPlayed_ = 0;
    bool decoderEnded_ = false;
    std::thread thread_;
};

}  // namespace lumigra
