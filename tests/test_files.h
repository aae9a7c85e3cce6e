#pragma once
// Whole files read and written as bytes, for the tests that run the built program.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vinta::testing_files {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vinta::testing_files
