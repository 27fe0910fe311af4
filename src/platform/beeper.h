#pragma once
// The error signal. The window side installs the real tone at start-up;
// tests install a counting stand-in.

namespace kvizor {

class Beeper {
 public:
  virtual ~Beeper() = default;
  // Sounds the signal without making the caller wait for it to end.
  virtual void Beep() = 0;
};

// The beeper in force: the installed one, else a silent one.
Beeper& CurrentBeeper();
// Puts a beeper in force; nullptr brings back the silent one.
void SetCurrentBeeper(Beeper* beeper);

}  // namespace kvizor
