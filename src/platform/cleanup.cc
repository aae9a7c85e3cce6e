#include "platform/cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vinta {

namespace {

constexpr size_t kTemporaryPathCapacity = 8192;
char temporaryListing[kTemporaryPathCapacity];
std::atomic<bool> temporaryListingSet{false};
std::atomic<void (*)()> terminalRestore{nullptr};

extern "C" void OnInterrupt(int signalNumber) {
  if (void (*restore)() = terminalRestore.load()) restore();
  if (temporaryListingSet.load()) unlink(temporaryListing);
  _exit(128 + signalNumber);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signalNumber, &action, nullptr);
  // A closed pipe is reported as a write error instead of killing the process silently.
  signal(SIGPIPE, SIG_IGN);
}

void SetTemporaryListing(const char* path) {
  temporaryListingSet.store(false);
  if (path == nullptr || std::strlen(path) >= kTemporaryPathCapacity) return;
  std::strcpy(temporaryListing, path);
  temporaryListingSet.store(true);
}

void SetTerminalRestore(void (*restore)()) { terminalRestore.store(restore); }

}  // namespace vinta
