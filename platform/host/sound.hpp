// The speaker: tone sequences of (frequency, clock ticks) played in the
// background so a sound never holds up the keyboard or the screen.
//
// Backends, as HOST.CNF's SOUND chooses them:
//   CONSOLE  Linux console tones (KDMKTONE) on a virtual console;
//   PCM      square waves through ALSA on a local audio device (when built with ALSA);
//   BELL     the terminal bell, once per sequence;
//   OFF      silence;
//   AUTO     the console on a virtual console, else local audio, else the bell.
// A backend that cannot work here falls back to the bell. Nothing a backend
// does writes to the screen: ALSA's own error messages are silenced.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"

namespace zam::platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queues a sequence after whatever still plays; returns at once.
  virtual void play(std::span<const Tone> tones) = 0;
  // Silences the speaker and drops the queue (before a hand-over, at the end).
  virtual void stop() = 0;
  // What is sounding: "console", "pcm", "bell" or "off".
  virtual std::string kind() const = 0;
};

// tty_fd: the terminal (for the console tones and to tell a virtual console);
// ring_bell: how the bell is rung (the terminal backend writes BEL).
std::unique_ptr<Speaker> make_speaker(SoundMode mode, int tty_fd, std::function<void()> ring_bell);

// Milliseconds a tone of that many clock ticks lasts.
int tone_milliseconds(int ticks);

}  // namespace zam::platform
