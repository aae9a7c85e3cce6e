#pragma once
// A real terminal for the tests: a detached tmux pane of 80 x 25 with a plain shell, driven
// with keys as a person would, and read back row by row.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vinta::testing_terminal {

constexpr int kRows = 25;
constexpr auto kPatience = std::chrono::seconds(15);
constexpr auto kPollPause = std::chrono::milliseconds(50);

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Runs a shell command; its standard output, and whether it succeeded.
inline bool RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return false;
  std::string text;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return status == 0;
}

class TmuxPane {
 public:
  TmuxPane()
      : server_("vinta-test-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) {}
  ~TmuxPane() { RunCommand(Tmux("kill-server")); }

  /// A plain shell in a detached 80 x 25 pane; false when tmux cannot run here.
  bool Start() {
    std::string shell = "env -u HelpDir -u HELPDIR PS1='$ ' /bin/sh";
    return RunCommand(Tmux("new-session -d -s help -x 80 -y " + std::to_string(kRows) + " " +
                           Quoted(shell) + " \\; set-option -g status off"));
  }
  void Type(const std::string& text) { RunCommand(Tmux("send-keys -t help -l " + Quoted(text))); }
  void Press(const std::string& key) { RunCommand(Tmux("send-keys -t help " + key)); }

  /// The pane's rows, always 25 of them.
  std::vector<std::string> Rows() {
    std::string text;
    RunCommand(Tmux("capture-pane -p -t help"), &text);
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    rows.resize(kRows);
    return rows;
  }
  std::string Screen() {
    std::string text;
    for (const std::string& row : Rows()) text += row + "\n";
    return text;
  }

  /// Waits until `shown` holds for the pane's rows; false when it never does.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& shown) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (shown(Rows())) return true;
      std::this_thread::sleep_for(kPollPause);
    }
    return false;
  }
  bool WaitForRow(const std::string& row) {
    return WaitFor([&](const std::vector<std::string>& rows) {
      return std::find(rows.begin(), rows.end(), row) != rows.end();
    });
  }

 private:
  std::string Tmux(const std::string& arguments) const {
    return "tmux -f /dev/null -L " + server_ + " " + arguments;
  }

  std::string server_;
};

}  // namespace vinta::testing_terminal
