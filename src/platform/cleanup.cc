#include "platform/cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vinta {

namespace {

constexpr size_t kTemporaryPathCapacity = 8192;
// The signals that end a run by default and that a program may catch.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
char temporaryListing[kTemporaryPathCapacity];
int temporaryDirectory = -1;
std::atomic<bool> temporaryListingSet{false};
std::atomic<void (*)()> terminalRestore{nullptr};

extern "C" void OnInterrupt(int signalNumber) {
  if (void (*restore)() = terminalRestore.load()) restore();
  if (temporaryListingSet.load()) unlinkat(temporaryDirectory, temporaryListing, 0);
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

void SetTemporaryListing(int directory, const char* name) {
  temporaryListingSet.store(false);
  if (name == nullptr || std::strlen(name) >= kTemporaryPathCapacity) return;
  std::strcpy(temporaryListing, name);
  temporaryDirectory = directory;
  temporaryListingSet.store(true);
}

void SetTerminalRestore(void (*restore)()) { terminalRestore.store(restore); }

}  // namespace vinta
