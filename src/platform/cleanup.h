#pragma once
// What an interrupt must undo before the process dies: every temporary listing being written
// is removed and the terminal mode restored. Handlers for the signals that end a process
// (SIGINT, SIGTERM, SIGHUP, ...) do both, then end it with 128 + the signal number.

namespace vinta {

void InstallInterruptHandlers();

/// Holds back the interrupts while it lives: a temporary listing is created and remembered
/// in one step, so no interrupt can come between and leave the file behind.
class InterruptsHeld {
 public:
  /// Room for the saved signal mask (a sigset_t).
  static constexpr unsigned kMaskBytes = 128;

  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  alignas(8) unsigned char saved_[kMaskBytes];
};

/// How many temporary listings may be remembered at once: the project's readers write one
/// each, and the most of them is well below this.
inline constexpr int kTemporarySlots = 256;

/// Remembers a temporary listing to remove on an interrupt: the file `name` in the directory
/// open as `directory`, the one the file was made in, wherever it has been moved since. The
/// result is its slot, for ForgetTemporaryListing; -1 when every slot is taken or the name
/// is too long to keep, and the file is then not removed by an interrupt.
int RememberTemporaryListing(int directory, const char* name);
/// Forgets the listing of `slot` (-1 is none).
void ForgetTemporaryListing(int slot);
/// Remembers how to restore the terminal on an interrupt (nullptr forgets it). The routine
/// must be async-signal-safe (tcsetattr and write are).
void SetTerminalRestore(void (*restore)());

}  // namespace vinta
