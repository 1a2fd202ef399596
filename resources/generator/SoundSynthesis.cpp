/*
 * Stores samples as a mono sound through libsndfile, renaming the temporary file onto the target
 * only when the number of samples written matches the number given.
 */
#include "resources/generator/SoundSynthesis.h"

#include <sndfile.h>

#include <stdexcept>
#include <string>

namespace lumigra::generator {

void writeAiff(const std::filesystem::path& path, const std::vector<double>& samples) {
    std::filesystem::create_directories(path.parent_path());
    const auto temporary = path.string() + ".part";
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    // With no handle to ask, the null argument fetches the error of the failed open.
    if (!file) throw std::runtime_error("cannot write " + temporary + ": " + sf_strerror(nullptr));
    const auto written = sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the header and flushes the data, so it has to precede the rename.
    sf_close(file);
    if (written != static_cast<sf_count_t>(samples.size())) throw std::runtime_error("short write of " + temporary);
    std::filesystem::rename(temporary, path);
}

}  // namespace lumigra::generator
