/*
 * Feeds scripted bytes through KeyDecoder and compares the key codes that come out. TypedBytes
 * plays the terminal, and Decode keeps one decoder until the input ends, so codes held back for a
 * later ReadKey are collected too.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vinta {
namespace {

/// Bytes typed in bursts: NextSoon() serves only the rest of the current burst, as a poll
/// would that finds nothing more once the terminal has delivered a key's bytes.
class TypedBytes : public KeyBytes {
 public:
  explicit TypedBytes(std::vector<std::string> bursts) : bursts_(std::move(bursts)) {}
  int Next() override {
    // Only a waiting read moves on to the next burst, which is how the Esc in {"\x1b", "n"} stays
    // alone.
    while (burst_ < bursts_.size() && at_ >= bursts_[burst_].size()) {
      ++burst_;
      at_ = 0;
    }
    return burst_ < bursts_.size() ? Take() : -1;
  }
  int NextSoon() override {
    return burst_ < bursts_.size() && at_ < bursts_[burst_].size() ? Take() : -1;
  }

 private:
  // The cast keeps byte 0xe9 at 233; a negative value would pass for the end of input.
  int Take() { return static_cast<unsigned char>(bursts_[burst_][at_++]); }

  std::vector<std::string> bursts_;
  size_t burst_ = 0;
  size_t at_ = 0;
};

std::vector<int> Decode(std::vector<std::string> bursts) {
  TypedBytes bytes(std::move(bursts));
  KeyDecoder decoder;
  std::vector<int> keys;
  // Code 0 opens an extended key, so only a negative value ends the loop.
  for (int key = decoder.ReadKey(bytes); key >= 0; key = decoder.ReadKey(bytes))
    keys.push_back(key);
  return keys;
}

TEST(KeyDecoderTest, MapsTerminalKeysToTheOriginalCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> bursts;
    std::vector<int> keys;
  } cases[] = {
      {"PgUp", {"\x1b[5~"}, {0, 73}},
      {"PgDn", {"\x1b[6~"}, {0, 81}},
      {"Down", {"\x1b[B"}, {0, 80}},
      {"Up", {"\x1b[A"}, {0, 72}},
      {"Down in application mode", {"\x1bOB"}, {0, 80}},
      {"a lone Esc", {"\x1b", "n"}, {27, 'n'}},
      {"Return as carriage return or line feed", {"\r", "\n"}, {13, 13}},
      {"plain keys", {"yN 2\x7f"}, {'y', 'N', ' ', '2', 127}},
      {"an unknown sequence", {"\x1b[15~", "x"}, {0, 0, 'x'}},
      {"Esc with a key behind it", {"\x1bq"}, {27, 'q'}},
      {"keys typed ahead", {"\x1b[6~\x1b[5~N"}, {0, 81, 0, 73, 'N'}},
      {"a byte above 127", {"\xe9"}, {0xe9}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bursts), c.keys) << c.name;
}

}  // namespace
}  // namespace vinta
