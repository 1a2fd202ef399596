/*
 * Wraps an OpenAL source whose settings also live in the struct, so the OpenAL object can be
 * deleted and later rebuilt from them. Gain and buffer changes made while alSource is 0 are only
 * stored, and soundSourceCreateAL applies them. A play request just sets the state;
 * soundSourceUpdate starts the sound once both the source and its buffer exist in OpenAL. The
 * caller makes the right context current beforehand.
 */
#include <AL/al.h>

#include "engine/sound/Sound.h"

namespace {

// Distance at which a positioned source plays at its own gain.
constexpr float kReferenceDistance = 500;

bool isPlaying(const EngineSoundSource* source) {
  // Preset so that a failed query reads as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(source->alSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace

EngineSoundSource* soundSourceCreate(EngineSoundBuffer* buffer, bool looping) {
  auto* source = new EngineSoundSource;
  source->buffer = buffer;
  source->looping = looping ? 1 : 0;
  return source;
}

void soundSourceFree(EngineSoundSource* source) {
  if (!source) return;
  soundSourceReleaseAL(source);
  delete source;
}

void soundSourceReleaseAL(EngineSoundSource* source) {
  if (!source->alSource) return;
  alSourceStop(source->alSource);
  alDeleteSources(1, &source->alSource);
  source->alSource = 0;
}

void soundSourceCreateAL(EngineSoundSource* source) {
  if (source->alSource) return;
  // The upload comes before the error is cleared, so a failure in it is not mistaken for one of
  // alGenSources.
  soundBufferUpload(source->buffer);
  alGetError();
  alGenSources(1, &source->alSource);
  if (alGetError() != AL_NO_ERROR) {
    source->alSource = 0;
    return;
  }
  alSourcef(source->alSource, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcei(source->alSource, AL_LOOPING, source->looping ? AL_TRUE : AL_FALSE);
  alSourcei(source->alSource, AL_BUFFER,
            source->buffer ? static_cast<ALint>(source->buffer->alBuffer) : 0);
  alSource3f(source->alSource, AL_POSITION, source->x, source->y, source->z);
  alSourcef(source->alSource, AL_GAIN, source->gain);
}

void soundSourceSetGain(EngineSoundSource* source, float gain) {
  source->gain = gain;
  if (source->alSource) alSourcef(source->alSource, AL_GAIN, gain);
}

void soundSourceSetBuffer(EngineSoundSource* source, EngineSoundBuffer* buffer) {
  source->buffer = buffer;
  if (!source->alSource) return;
  // OpenAL refuses a new buffer on a playing source, so the source is stopped for the swap. It
  // restarts from the first frame; a caller that wants another place sets the position afterwards.
  const bool wasPlaying = isPlaying(source);
  if (wasPlaying) alSourceStop(source->alSource);
  soundBufferUpload(buffer);
  alSourcei(source->alSource, AL_BUFFER, buffer ? static_cast<ALint>(buffer->alBuffer) : 0);
  if (wasPlaying) alSourcePlay(source->alSource);
}

void soundSourceRequestPlay(EngineSoundSource* source) { source->state = kSoundSourcePlayRequested; }

void soundSourceUpdate(EngineSoundSource* source) {
  if (!source->alSource) return;
  if (source->state == kSoundSourcePlaying && !source->looping) {
    // Preset to playing, so a failed query does not end the sound early.
    ALint state = AL_PLAYING;
    alGetSourcei(source->alSource, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) source->state = kSoundSourceIdle;
  } else if (source->state == kSoundSourcePlayRequested && source->buffer &&
             source->buffer->alBuffer) {
    // A request whose buffer has no OpenAL object yet does not get here and stays pending for a
    // later update.
    alSourcePlay(source->alSource);
    source->state = kSoundSourcePlaying;
  }
}

float soundSourceGetPosition(const EngineSoundSource* source) {
  if (!source->alSource) return 0;
  ALint offset = 0;
  alGetSourcei(source->alSource, AL_SAMPLE_OFFSET, &offset);
  // Offset 250 in a buffer of 1000 frames gives 0.25.
  return soundBufferFraction(source->buffer, offset > 0 ? static_cast<uint32_t>(offset) : 0);
}

void soundSourceSetPosition(EngineSoundSource* source, float fraction) {
  if (!source->alSource || !source->buffer) return;
  alSourcei(source->alSource, AL_SAMPLE_OFFSET,
            static_cast<ALint>(soundBufferOffset(source->buffer, fraction)));
}
