#pragma once
// Module wavPlayModule: the program's one current sound. A preview played by
// the main window and a file played from the file list replace each other;
// whoever asks sees the same sound.

#include <memory>
#include <string>

#include "core/playback/preview_image.h"
#include "core/playback/sound_output.h"

namespace wavPlayModule {

struct State {
  // The platform's output; the silent one until the platform installs its own.
  std::shared_ptr<tevral::SoundOutput> output;
  // The current sound: the image last handed to the output, kept (not
  // playing) after it ended by itself, until it is dropped.
  std::shared_ptr<const tevral::PreviewImage> NSSoundPointerInstanz;
};

State& S();
// No current sound, the silent output.
void ResetModuleForTests();

// Installs the sound output (nullptr: the silent one). Drops the current sound.
void SetSoundOutput(std::shared_ptr<tevral::SoundOutput> output);
// True when a real device stands behind the output.
bool OutputAvailable();

// Drops the current sound (stopping it), makes a sound of the WAV file at
// path and plays it. A missing or unplayable file plays nothing.
void PlayASoundFile(const std::string& path);
// Drops the current sound (stopping it) and plays the image. The output
// co-owns the image while it plays. An absent, unfinished or empty image
// plays nothing.
void PlayAMemoryBlock(const std::shared_ptr<const tevral::PreviewImage>& block);
// Stops the current sound if it plays and drops it.
void StopASound();
// True while a current sound exists and the output reports it playing.
bool ModuleIsPlaying();

// An image over the PCM audio of a WAV file on disk, read on demand and
// bounded by the file's real size; nullptr when the file is missing, not a
// PCM WAV file, or too large for a WAV image.
std::shared_ptr<const tevral::PreviewImage> FileImage(const std::string& path);

}  // namespace wavPlayModule
