#pragma once
// What an interrupt must undo before the process dies: the temporary listing is removed and
// the terminal mode restored. Handlers for SIGINT, SIGTERM and SIGHUP do both, then end the
// process with 128 + the signal number.

namespace vinta {

void InstallInterruptHandlers();
/// Remembers the temporary listing to remove on an interrupt (nullptr forgets it).
void SetTemporaryListing(const char* path);
/// Remembers how to restore the terminal on an interrupt (nullptr forgets it). The routine
/// must be async-signal-safe (tcsetattr and write are).
void SetTerminalRestore(void (*restore)());

}  // namespace vinta
