/*
 * Sounds the signal on a worker thread that sleeps until a flag is raised. Beep sets requested_
 * under the mutex and wakes the worker, which clears the flag and plays with the mutex released,
 * so callers do not wait for the sound. If the sound server fails at any step, the desktop beep is
 * queued instead.
 */
#include "platform/qt/pulse_beeper.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <QApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvizor {
namespace {

constexpr int kRate = 48000;
constexpr int kFrequency = 500;
constexpr int kDurationMs = 50;

void DesktopBeep() {
  if (auto* app = QCoreApplication::instance()) {
    // The worker calls this, so the beep is queued to the application object's own thread.
    QMetaObject::invokeMethod(
        app, [] { QApplication::beep(); }, Qt::QueuedConnection);
  }
}

}  // namespace

std::vector<std::int16_t> ToneSamples(int frequency_hz, int duration_ms, int rate_hz, int lead_ms,
                                      int fade_ms) {
  // With the defaults at 48000 Hz, a 50 ms tone has 960 silent samples, 2400 of tone and fades of
  // 240.
  const int lead = rate_hz * lead_ms / 1000;
  const int tone = rate_hz * duration_ms / 1000;
  const int fade = std::max(1, rate_hz * fade_ms / 1000);
  std::vector<std::int16_t> samples(lead + tone, 0);
  for (int i = 0; i < tone; ++i) {
    // Rises from 0 at the first sample to 1 after `fade` samples and falls back to 0 at the last;
    // sample 120 of a 240 fade gets 0.5.
    const double envelope = std::min({1.0, double(i) / fade, double(tone - 1 - i) / fade});
    const double phase = 2.0 * std::numbers::pi * frequency_hz * i / rate_hz;
    samples[lead + i] =
        static_cast<std::int16_t>(std::lround(12000.0 * envelope * std::sin(phase)));
  }
  return samples;
}

// worker_ is the last member, so the mutex, condition and flags exist before Run touches them.
PulseBeeper::PulseBeeper() : worker_([this] { Run(); }) {}

PulseBeeper::~PulseBeeper() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void PulseBeeper::Beep() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void PulseBeeper::Run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return requested_ || stopping_; });
      // Stopping wins over a pending request; a tone already playing is finished before the
      // destructor's join returns.
      if (stopping_) return;
      requested_ = false;
    }
    if (!Play()) DesktopBeep();
  }
}

bool PulseBeeper::Play() {
  static const std::vector<std::int16_t> samples = ToneSamples(kFrequency, kDurationMs, kRate);
  pa_sample_spec sample_format{};
  sample_format.format = PA_SAMPLE_S16LE;
  sample_format.rate = kRate;
  sample_format.channels = 1;
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Kvizor", PA_STREAM_PLAYBACK, nullptr, "signal",
                                    &sample_format, nullptr, nullptr, &error);
  if (stream == nullptr) return false;
  // Draining blocks until the server has played everything; freeing the stream earlier could cut
  // the tone.
  const bool played =
      pa_simple_write(stream, samples.data(), samples.size() * sizeof(std::int16_t), &error) == 0 &&
      pa_simple_drain(stream, &error) == 0;
  pa_simple_free(stream);
  return played;
}

void InstallSignalBeeper() {
  static PulseBeeper beeper;
  SetCurrentBeeper(&beeper);
}

}  // namespace kvizor
