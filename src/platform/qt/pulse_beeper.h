#pragma once
// The real error signal: a 500 Hz tone of 50 ms through the sound server's
// simple playback interface, played by a worker thread so that the window
// never waits; requests made while one tone sounds merge into one more. Where no
// sound server answers, the desktop's simple beep sounds instead.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/beeper.h"

namespace kvizor {

class PulseBeeper final : public Beeper {
 public:
  PulseBeeper();
  ~PulseBeeper() override;
  PulseBeeper(const PulseBeeper&) = delete;
  PulseBeeper& operator=(const PulseBeeper&) = delete;

  void Beep() override;

 private:
  void Run();
  bool Play();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

// The samples of a tone (signed 16-bit mono): `lead_ms` of silence, then the
// tone with short fades at both ends so that it neither clicks nor is cut.
std::vector<std::int16_t> ToneSamples(int frequency_hz, int duration_ms, int rate_hz,
                                      int lead_ms = 20, int fade_ms = 5);

// Puts the real beeper in force for the rest of the program.
void InstallSignalBeeper();

}  // namespace kvizor
