#pragma once
// vim run in a scratch directory as the reader of what vinta writes, for the tests that
// check a form against the editor itself.

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tmux_pane.h"

namespace vinta::testing_files {

inline const char kNoVim[] = "no vim (bash scripts/install-deps.sh editor installs vim-nox)";

inline bool VimMissing() { return std::system("vim --version >/dev/null 2>&1") != 0; }

/// What std::system gives for vim run in `directory` with `arguments`, without a
/// terminal, a vimrc or a viminfo.
inline int RunVim(const std::filesystem::path& directory, const std::string& arguments) {
  std::string command = "cd " + vinta::testing_terminal::Quoted(directory.string()) +
                        " && vim -u NONE -i NONE -N -es " + arguments + " </dev/null >/dev/null 2>&1";
  return std::system(command.c_str());
}

/// The lines of `redirected`, what vim's ":redir" wrote, that match `landing`, a line
/// each: what vim says of each jump stands between them.
inline std::string LandingLines(const std::string& redirected, const std::string& landing) {
  const std::regex pattern(landing);
  std::string landings;
  std::istringstream lines(redirected);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, pattern)) landings += line + "\n";
  }
  return landings;
}

}  // namespace vinta::testing_files
