#include "country/environment.h"

#include <algorithm>
#include <cstdint>

namespace vinta {

namespace {

// Where the string behind the one that starts at `start` begins, or npos at the closing pair.
// A block that ends without its zero bytes reads as if they stood there.
size_t NextString(const std::string& block, size_t start) {
  size_t end = block.find('\0', start);
  if (end == std::string::npos || end + 1 >= block.size() || block[end + 1] == '\0') {
    return std::string::npos;
  }
  return end + 1;
}

std::string StringAt(const std::string& block, size_t start) {
  if (start >= block.size()) return {};
  size_t end = block.find('\0', start);
  if (end == std::string::npos) end = block.size();
  return block.substr(start, std::min(end - start, kPathCapacity));
}

// The pair of zero bytes is followed by a 16-bit count of further strings, normally 1.
constexpr size_t kPairAndCountWord = 4;
constexpr uint16_t kFurtherStrings = 1;

}  // namespace

int Environment::EnvironmentCount() const {
  int count = 1;
  for (size_t at = NextString(block_, 0); at != std::string::npos; at = NextString(block_, at)) {
    ++count;
  }
  return count;
}

std::string Environment::EnvironmentString(int index) const {
  if (index < 1) return {};
  size_t at = 0;
  for (int i = 1; i < index; ++i) {
    at = NextString(block_, at);
    if (at == std::string::npos) return {};
  }
  return StringAt(block_, at);
}

std::string Environment::VariableValue(std::string_view name, const CaseTables& tables) const {
  std::string wanted = tables.UpperString(name) + "=";
  int count = EnvironmentCount();
  for (int index = 1; index <= count; ++index) {
    std::string text = EnvironmentString(index);
    if (tables.UpperString(text.substr(0, wanted.size())) == wanted) return text.substr(wanted.size());
  }
  return {};
}

std::string Environment::EnvironmentValue(std::string_view name, const CaseTables& tables) const {
  std::string wanted = tables.UpperString(name);
  int count = EnvironmentCount();
  for (int index = 1; index <= count; ++index) {
    // A prefix match on purpose: the character behind the name is not looked at.
    std::string text = EnvironmentString(index);
    if (!text.starts_with(wanted)) continue;
    size_t equals = text.find('=');
    return equals == std::string::npos ? text : text.substr(equals + 1);
  }
  return {};
}

std::string Environment::ProgramPath() const {
  size_t last = 0;
  for (size_t at = 0; at != std::string::npos; at = NextString(block_, at)) last = at;
  size_t pair = block_.find('\0', last);
  if (pair == std::string::npos) return {};
  return StringAt(block_, pair + kPairAndCountWord);
}

std::string BuildEnvironmentBlock(const std::vector<std::string>& variables,
                                  const std::string& programPath, const CaseTables& tables) {
  std::string block;
  for (const std::string& variable : variables) {
    // An empty string would end the run of strings early.
    if (variable.empty()) continue;
    std::string text = variable.substr(0, kPathCapacity);
    size_t nameEnd = std::min(text.find('='), text.size());
    block += tables.UpperString(text.substr(0, nameEnd));
    block.append(text, nameEnd);
    block.push_back('\0');
  }
  if (block.empty()) block.push_back('\0');
  block.push_back('\0');
  block.push_back(static_cast<char>(kFurtherStrings & 0xFF));
  block.push_back(static_cast<char>(kFurtherStrings >> 8));
  block += programPath.substr(0, kPathCapacity);
  block.push_back('\0');
  return block;
}

}  // namespace vinta
