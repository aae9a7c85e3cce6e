#include "platform/cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vinta {

namespace {

// A temporary listing is named inside its directory: a file name, never a path.
constexpr size_t kTemporaryNameCapacity = 512;
// The signals that end a run by default and that a program may catch.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
// A slot is claimed by the thread that fills it and read by the handler only once set, so
// the handler touches nothing but plain memory and atomics.
enum SlotState : int { kFree, kFilling, kSet };
struct TemporarySlot {
  std::atomic<int> state{kFree};
  int directory = -1;
  char name[kTemporaryNameCapacity];
};
TemporarySlot temporaryListings[kTemporarySlots];
std::atomic<void (*)()> terminalRestore{nullptr};

extern "C" void OnInterrupt(int signalNumber) {
  if (void (*restore)() = terminalRestore.load()) restore();
  for (TemporarySlot& slot : temporaryListings) {
    if (slot.state.load() == kSet) unlinkat(slot.directory, slot.name, 0);
  }
  _exit(128 + signalNumber);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kInterrupts) {
    // A signal ignored at the start stays ignored: nohup and background jobs rely on it.
    struct sigaction before;
    if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &action, nullptr);
  }
  // A closed pipe and a file-size limit are write errors, like a full disk, instead of
  // killing the process silently.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

static_assert(sizeof(sigset_t) <= InterruptsHeld::kMaskBytes && alignof(sigset_t) <= 8);

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : kInterrupts) sigaddset(&held, signalNumber);
  sigprocmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(saved_));
}

InterruptsHeld::~InterruptsHeld() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

int RememberTemporaryListing(int directory, const char* name) {
  if (std::strlen(name) >= kTemporaryNameCapacity) return -1;
  for (int s = 0; s < kTemporarySlots; ++s) {
    TemporarySlot& slot = temporaryListings[s];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::strcpy(slot.name, name);
    slot.directory = directory;
    slot.state.store(kSet);
    return s;
  }
  return -1;
}

void ForgetTemporaryListing(int slot) {
  if (slot >= 0) temporaryListings[slot].state.store(kFree);
}

void SetTerminalRestore(void (*restore)()) { terminalRestore.store(restore); }

}  // namespace vinta
