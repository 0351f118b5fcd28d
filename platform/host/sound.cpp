// Speaker backends: console tones, ALSA square waves, the terminal bell, off.
// The tone backends play from a worker thread with a bounded queue.
#include "platform/host/sound.hpp"

#include <dirent.h>
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#ifdef ZAM_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace zam::platform {

namespace {

// Turns tone sequences into sound through one of several speakers that make_speaker picks, with
// the bell as the last resort. For console and PCM output, play only fills a queue under a mutex;
// a worker thread started by the first play takes tones off it and hands each to the backend's
// sound, then calls quiet once the queue runs dry. Stopping sets a shared flag that cuts waits and
// sample loops short, joins the thread and leaves the object ready for a later play to start a new
// one. The bell rings on the caller's thread.
constexpr int kTimerHz = 1193180;  // the PC's timer input clock
// More than ten seconds of queued sound is dropped (a key storm of refusals).
constexpr int kMaxQueuedTicks = 182;

// Plays queued tones one after another on a worker thread.
class ToneWorker : public Speaker {
 public:
  // A derived speaker must call shutdown in its own destructor, because the worker calls sound and
  // quiet, which are gone by the time this one runs. The second call here then finds no thread to
  // join.
  ~ToneWorker() override { shutdown(); }

  void play(std::span<const Tone> tones) override {
    std::lock_guard lock(mutex_);
    for (const Tone& tone : tones) {
      // A count of zero or less would sound nothing and could lower queued_ticks_, loosening the
      // limit.
      if (tone.ticks <= 0) continue;
      // The rest of the sequence is dropped too, so what plays is an unbroken beginning. With 180
      // ticks queued, a tone of 2 still fits and one of 3 ends the loop.
      if (queued_ticks_ + tone.ticks > kMaxQueuedTicks) break;
      queue_.push_back(tone);
      queued_ticks_ += tone.ticks;
    }
    // True before the first play and again after shutdown has joined the thread. stopping_ must be
    // cleared before the new worker starts, or run would return at once.
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
  }

  void stop() override { shutdown(); }

 protected:
  // Sounds one tone for ms milliseconds (or until stopping); frequency 0 is a rest.
  virtual void sound(int frequency, int ms) = 0;
  // Has an empty body rather than being pure because shutdown also calls it from the base
  // destructor, where no override is left.
  virtual void quiet() {}
  // Waits ms milliseconds unless the speaker is being stopped; false when it is.
  bool pause(int ms) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate, so true means stopping and is negated. A play during the
    // wait also wakes it, but the predicate sends it back to sleep for the remaining time.
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
  }
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // Sets the flag and empties the queue in one locked step, wakes the worker and joins it. The
  // join happens without the mutex, since the worker needs that to see the flag. quiet comes last
  // so that two threads never use the device at once.
  void shutdown() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
      queued_ticks_ = 0;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    quiet();
  }

 private:
  void run() {
    for (;;) {
      Tone tone;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Checked before the queue is read, because shutdown empties the queue and front would
        // then have no element.
        if (stopping_) return;
        tone = queue_.front();
        queue_.pop_front();
        // The ticks are given back before the tone sounds, so the limit counts waiting tones and
        // not the one playing.
        queued_ticks_ -= tone.ticks;
      }
      // Runs without the mutex so that play can add tones and shutdown can interrupt this one.
      sound(tone.frequency, tone_milliseconds(tone.ticks));
      bool idle = false;
      {
        std::lock_guard lock(mutex_);
        idle = queue_.empty();
      }
      // Only a drained queue is silenced; tones that follow one another run on without a quiet
      // between them.
      if (idle) quiet();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Tone> queue_;
  int queued_ticks_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// --- Linux console ------------------------------------------------------------

class ConsoleSpeaker final : public ToneWorker {
 public:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  ~ConsoleSpeaker() override { shutdown(); }
  std::string kind() const override { return "console"; }

 protected:
  void sound(int frequency, int ms) override {
    if (frequency > 0) {
      // KDMKTONE takes the timer divisor in its low 16 bits. The lower bound of 19 Hz gives 62798,
      // which fits, while 18 Hz would give 66287 and spill into the duration; 896 Hz gives 1331.
      const unsigned long count = static_cast<unsigned long>(kTimerHz / std::clamp(frequency, 19, 20000));
      const unsigned long duration = static_cast<unsigned long>(std::min(ms, 65535));
      ioctl(fd_, KDMKTONE, (duration << 16) | count);
    }
    // The ioctl returns at once, so the worker waits out the tone here. A rest is this wait alone,
    // as the previous tone ends by its own duration.
    pause(ms);
  }
  void quiet() override { ioctl(fd_, KDMKTONE, 0UL); }

 private:
  // Borrowed from the caller and not closed here; it has to stay open as long as the speaker
  // lives.
  int fd_;
};

bool is_virtual_console(int fd) {
  char type = 0;
  // The keyboard type request is answered by Linux virtual consoles; a pseudo-terminal refuses it.
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
}

// --- ALSA -------------------------------------------------------------------------

#ifdef ZAM_HAVE_ALSA
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

class PcmSpeaker final : public ToneWorker {
 public:
  ~PcmSpeaker() override {
    // The worker may still be writing to pcm_, so it is joined before the handle is closed.
    shutdown();
    if (pcm_ != nullptr) snd_pcm_close(pcm_);
  }
  std::string kind() const override { return "pcm"; }

  // Must succeed before the first play, since sound uses pcm_ unchecked. On failure pcm_ goes back
  // to null so that the destructor does not close it again.
  bool open() {
    snd_lib_error_set_handler(quiet_alsa_errors);
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      pcm_ = nullptr;
      return false;
    }
    constexpr unsigned kLatencyUs = 50'000;
    if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           kLatencyUs) < 0) {
      snd_pcm_close(pcm_);
      pcm_ = nullptr;
      return false;
    }
    return true;
  }

 protected:
  void sound(int frequency, int ms) override {
    constexpr int kChunkMs = 10;
    constexpr std::int16_t kLevel = 6000;
    const long total = static_cast<long>(kRate) * ms / 1000;
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(kRate * kChunkMs / 1000));
    const double period = frequency > 0 ? static_cast<double>(kRate) / frequency : 0.0;
    // Samples go out in chunks of 441, or 10 ms, so a stop is noticed between chunks. A 220 ms
    // tone has 9702 samples, which makes 22 chunks.
    for (long done = 0; done < total && !stopping();) {
      const long n = std::min<long>(static_cast<long>(chunk.size()), total - done);
      for (long i = 0; i < n; ++i) {
        // phase_ runs on across chunks, so the wave does not jump at their borders. At 441 Hz the
        // period is 100 samples, 50 high and then 50 low.
        const double phase = period > 0 ? std::fmod(static_cast<double>(phase_++), period) : 0.0;
        chunk[static_cast<std::size_t>(i)] =
            period > 0 ? static_cast<std::int16_t>(phase < period / 2 ? kLevel : -kLevel) : std::int16_t{0};
      }
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, chunk.data(), static_cast<snd_pcm_uframes_t>(n));
      // Recovery covers cases such as an underrun and yields 0 on success; any other error ends
      // the tone.
      if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
      if (written < 0) return;
      done += n;
    }
  }
  void quiet() override {
    if (pcm_ != nullptr) snd_pcm_drain(pcm_);
    phase_ = 0;
  }

 private:
  static constexpr unsigned kRate = 44100;
  snd_pcm_t* pcm_ = nullptr;
  long phase_ = 0;
};

// A sound card of this machine with a playback device, and a user sitting at it.
bool local_audio_device() {
  // In a remote session the sound card here is not where the user sits.
  if (std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY") != nullptr) return false;
  DIR* dir = opendir("/dev/snd");
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Playback devices have names like pcmC0D0p, while capture devices end in c. The prefix test
    // comes first, so back is not called on an empty name.
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') found = true;
  }
  closedir(dir);
  return found;
}
#endif

// AUTO asks for a local device first; an explicit PCM tries whatever ALSA offers.
std::unique_ptr<Speaker> make_pcm([[maybe_unused]] bool local_only) {
#ifdef ZAM_HAVE_ALSA
  if (local_only && !local_audio_device()) return nullptr;
  auto pcm = std::make_unique<PcmSpeaker>();
  if (pcm->open()) return pcm;
#endif
  return nullptr;
}

// --- bell and off -----------------------------------------------------------------

class BellSpeaker final : public Speaker {
 public:
  explicit BellSpeaker(std::function<void()> ring) : ring_(std::move(ring)) {}
  void play(std::span<const Tone> tones) override {
    const bool audible =
        std::any_of(tones.begin(), tones.end(), [](const Tone& t) { return t.frequency > 0; });
    // A sequence of rests alone stays silent, and an empty function is skipped because calling it
    // would throw.
    if (audible && ring_) ring_();
  }
  void stop() override {}
  std::string kind() const override { return "bell"; }

 private:
  std::function<void()> ring_;
};

class SilentSpeaker final : public Speaker {
 public:
  void play(std::span<const Tone>) override {}
  void stop() override {}
  std::string kind() const override { return "off"; }
};

}  // namespace

// Adds a half before truncating, which rounds to the nearest millisecond: 4 ticks at 18.2 a second
// are 219.78 ms and give 220.
int tone_milliseconds(int ticks) {
  return static_cast<int>(ticks * 1000.0 / kTicksPerSecond + 0.5);
}

// Each case that cannot deliver its backend breaks out of the switch to the bell at the end, so
// the result is not null. ring_bell is moved only there.
std::unique_ptr<Speaker> make_speaker(SoundMode mode, int tty_fd, std::function<void()> ring_bell) {
  switch (mode) {
    case SoundMode::kOff:
      return std::make_unique<SilentSpeaker>();
    case SoundMode::kBell:
      break;
    case SoundMode::kConsole:
      if (is_virtual_console(tty_fd)) return std::make_unique<ConsoleSpeaker>(tty_fd);
      break;
    case SoundMode::kPcm:
      if (auto pcm = make_pcm(false)) return pcm;
      break;
    case SoundMode::kAuto:
      if (is_virtual_console(tty_fd)) return std::make_unique<ConsoleSpeaker>(tty_fd);
      if (auto pcm = make_pcm(true)) return pcm;
      break;
  }
  return std::make_unique<BellSpeaker>(std::move(ring_bell));
}

}  // namespace zam::platform
