#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/cleanup.h"
#include "platform/fd_channel.h"

namespace vinta {

namespace {

constexpr int kReturnKey = 13;
constexpr int kEscKey = 27;
constexpr int kUnknownExtendedKey = 0;
// The bytes of one key sequence arrive together; a lone Esc is one with nothing behind it.
constexpr int kSequencePollMilliseconds = 50;
constexpr size_t kLongestSequence = 8;

struct ExtendedKey {
  std::string_view sequence;  // behind the Esc
  int code;
};

// Normal and application cursor mode; Home and End in the forms of the common terminals.
constexpr ExtendedKey kExtendedKeys[] = {
    {"[A", 72},  {"OA", 72},                                // Up
    {"[B", 80},  {"OB", 80},                                // Down
    {"[C", 77},  {"OC", 77},                                // Right
    {"[D", 75},  {"OD", 75},                                // Left
    {"[H", 71},  {"OH", 71},  {"[1~", 71}, {"[7~", 71},    // Home
    {"[F", 79},  {"OF", 79},  {"[4~", 79}, {"[8~", 79},    // End
    {"[2~", 82},                                            // Ins
    {"[3~", 83},                                            // Del
    {"[5~", 73},                                            // PgUp
    {"[6~", 81},                                            // PgDn
};

constexpr char kResetAttributes[] = "\x1b[0m";
// After an interrupt the shell's prompt must not follow the pager's prompt on its row.
constexpr char kResetAndEndLine[] = "\x1b[0m\r\n";

// The terminal's mode before the first raw user; every raw user shares it.
termios savedMode;
bool savedModeValid = false;
int rawUsers = 0;
volatile sig_atomic_t screenOpen = 0;

// Runs in a signal handler: only async-signal-safe calls.
void RestoreTerminalOnSignal() {
  if (savedModeValid) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  if (screenOpen) {
    ssize_t ignored = write(STDOUT_FILENO, kResetAndEndLine, sizeof kResetAndEndLine - 1);
    (void)ignored;
  }
}

void EnterRawMode() {
  if (rawUsers++ > 0) return;
  termios mode;
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  savedMode = mode;
  savedModeValid = true;
  SetTerminalRestore(RestoreTerminalOnSignal);
  // Interrupts still work (and restore the mode); suspending would leave the mode raw.
  mode.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

void LeaveRawMode() {
  if (--rawUsers > 0) return;
  if (savedModeValid) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  savedModeValid = false;
  SetTerminalRestore(nullptr);
}

class RawMode {
 public:
  RawMode() { EnterRawMode(); }
  ~RawMode() { LeaveRawMode(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};

int ReadByte(int fd) {
  unsigned char byte;
  for (;;) {
    ssize_t got = read(fd, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

class StandardInputBytes : public KeyBytes {
 public:
  int Next() override { return ReadByte(STDIN_FILENO); }
  int NextSoon() override {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready;
    do {
      ready = poll(&input, 1, kSequencePollMilliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 ? ReadByte(STDIN_FILENO) : -1;
  }
};

class TerminalKeyboard : public Keyboard {
 public:
  int ReadKey() override {
    RawMode raw;
    StandardInputBytes bytes;
    return decoder_.ReadKey(bytes);
  }
  void DiscardTypedAhead() override {
    decoder_ = KeyDecoder();
    tcflush(STDIN_FILENO, TCIFLUSH);
  }

 private:
  KeyDecoder decoder_;
};

class StreamKeyboard : public Keyboard {
 public:
  int ReadKey() override { return ReadByte(STDIN_FILENO); }
};

int TerminalRows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return Screen::kRows;
  return size.ws_row;
}

// The original's colour numbers (blue 1, green 2, cyan 3, red 4, ...) as ANSI colours.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class TerminalScreen : public Screen {
 public:
  TerminalScreen() { screenOpen = 1; }
  ~TerminalScreen() override {
    pending_ += kResetAttributes;
    Flush();
    screenOpen = 0;
  }

  void ClearScreen() override { pending_ += "\x1b[2J\x1b[H"; }
  void GotoXY(int column, int row) override {
    // The bottom row of the original screen is the terminal's last row, whatever its height.
    int rows = TerminalRows();
    if (row >= kRows || row > rows) row = rows;
    pending_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }
  void TextColor(int colour) override {
    pending_ += colour >= 8 ? "\x1b[1;3" : "\x1b[0;3";
    pending_ += static_cast<char>('0' + kAnsiColour[colour & 7]);
    pending_ += 'm';
  }
  void Write(std::string_view text) override { pending_ += text; }
  void WriteLine() override { pending_ += "\r\n"; }
  void Flush() override {
    // A terminal that refuses output leaves nobody to tell.
    if (!pending_.empty()) WriteAll(STDOUT_FILENO, pending_.data(), pending_.size());
    pending_.clear();
  }

 private:
  RawMode raw_;
  std::string pending_;
};

}  // namespace

int KeyDecoder::ReadKey(KeyBytes& bytes) {
  if (!pending_.empty()) {
    int key = pending_.front();
    pending_.pop_front();
    return key;
  }
  int c = bytes.Next();
  if (c == '\r' || c == '\n') return kReturnKey;
  return c == kEscKey ? DecodeEscape(bytes) : c;
}

int KeyDecoder::DecodeEscape(KeyBytes& bytes) {
  int first = bytes.NextSoon();
  if (first < 0) return kEscKey;
  if (first != '[' && first != 'O') {
    // Esc and a key typed together (Alt and a key): both, one after the other.
    pending_.push_back(first == '\r' || first == '\n' ? kReturnKey : first);
    return kEscKey;
  }
  std::string sequence(1, static_cast<char>(first));
  for (;;) {
    int next = bytes.NextSoon();
    if (next < 0) break;
    sequence += static_cast<char>(next);
    bool finalByte = next >= 0x40 && next <= 0x7e;
    if ((finalByte && sequence.size() > 1) || sequence.size() >= kLongestSequence) break;
    if (first == 'O') break;
  }
  int code = kUnknownExtendedKey;
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.sequence == sequence) code = key.code;
  }
  pending_.push_back(code);
  return 0;
}

bool StandardStreamsAreTerminals() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<Screen> OpenTerminalScreen() { return std::make_unique<TerminalScreen>(); }

std::unique_ptr<Keyboard> OpenStandardKeyboard() {
  if (isatty(STDIN_FILENO)) return std::make_unique<TerminalKeyboard>();
  return std::make_unique<StreamKeyboard>();
}

}  // namespace vinta
