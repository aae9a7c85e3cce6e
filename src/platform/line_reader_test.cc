#include "platform/line_reader.h"
#include "testing/string_channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vinta {
namespace {

/// Hands the data out in pieces of at most `piece` bytes, as a pipe may.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(std::string content, size_t piece) : content_(std::move(content)), piece_(piece) {}
  long Read(char* buffer, size_t capacity) override {
    size_t count = std::min({capacity, piece_, content_.size() - position_});
    std::memcpy(buffer, content_.data() + position_, count);
    position_ += count;
    return static_cast<long>(count);
  }

 private:
  std::string content_;
  size_t piece_;
  size_t position_ = 0;
};

std::vector<std::string> ReadAll(std::unique_ptr<ByteSource> source, int capacity = 240) {
  LineReader reader(std::move(source), "T.PAS");
  std::vector<std::string> lines;
  std::string line(static_cast<size_t>(capacity), '\0');
  while (!reader.AtEnd() && lines.size() < 100000) {
    int taken = reader.ReadLine(line.data(), capacity);
    lines.push_back(line.substr(0, static_cast<size_t>(taken)));
  }
  return lines;
}

std::vector<std::string> ReadAll(const std::string& content, int capacity = 240) {
  return ReadAll(std::make_unique<StringSource>(content), capacity);
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, EveryKindOfLineEndGivesTheSameLines) {
  const Lines expected{"ab", "", "c d"};
  for (const char* content : {"ab\n\nc d\n", "ab\r\rc d\r", "ab\r\n\r\nc d\r\n", "ab\r\n\nc d\r"}) {
    EXPECT_EQ(ReadAll(content), expected) << content;
  }
}

TEST(LineReaderTest, LineFeedThenCarriageReturnAreTwoLineEnds) {
  EXPECT_EQ(ReadAll("a\n\rb\n"), (Lines{"a", "", "b"}));
}

TEST(LineReaderTest, Character26EndsTheFile) {
  EXPECT_EQ(ReadAll("a\r\nbc\x1a" "de\r\nf\r\n"), (Lines{"a", "bc"}));
  EXPECT_EQ(ReadAll("a\r\n\x1a" "b\r\n"), (Lines{"a"}));
  EXPECT_EQ(ReadAll("\x1a" "a"), Lines{});
}

TEST(LineReaderTest, LastLineWithoutLineEndIsALine) {
  EXPECT_EQ(ReadAll("a\nlast"), (Lines{"a", "last"}));
  EXPECT_EQ(ReadAll(""), Lines{});
  EXPECT_EQ(ReadAll("\n"), Lines{""});
}

TEST(LineReaderTest, LongLineIsCutAndItsRestSkipped) {
  std::string longLine(300, 'x');
  longLine[239] = 'y';
  longLine[240] = 'z';
  EXPECT_EQ(ReadAll(longLine + "\r\nnext\n"), (Lines{std::string(239, 'x') + "y", "next"}));
  EXPECT_EQ(ReadAll(std::string(240, 'x') + "\nnext"), (Lines{std::string(240, 'x'), "next"}));
  EXPECT_EQ(ReadAll(std::string(300, 'x')), Lines{std::string(240, 'x')});
}

TEST(LineReaderTest, WholeLineIsCutAtItsCapacityAcrossPiecesAndItsRestSkipped) {
  struct CutCase {
    std::string content;
    bool cut;
    std::string first;
  };
  const CutCase cases[] = {
      {std::string(10, 'x') + "\nnext\n", false, std::string(10, 'x')},
      {std::string(11, 'x') + "\r\nnext\n", true, std::string(10, 'x')},
      {std::string(10, 'x') + std::string(100000, '\0') + "\nnext\n", true, std::string(10, 'x')},
  };
  for (const CutCase& c : cases) {
    LineReader reader(std::make_unique<TrickleSource>(c.content, 7), "T.PAS");
    std::string line;
    bool control = false;
    EXPECT_EQ(reader.ReadWholeLine(line, &control, 10), c.cut) << c.content.size();
    EXPECT_EQ(line, c.first);
    EXPECT_FALSE(reader.ReadWholeLine(line, &control, 10));
    EXPECT_EQ(line, "next");
  }
}

/// Short lines filling exactly `size` bytes; `expected` gets them.
std::string Filled(size_t size, Lines& expected) {
  std::string content;
  while (content.size() + 100 <= size) {
    content += std::string(99, 'a') + "\n";
    expected.push_back(std::string(99, 'a'));
  }
  if (content.size() < size) {
    size_t pad = size - content.size() - 1;
    content += std::string(pad, 'p') + "\n";
    expected.push_back(std::string(pad, 'p'));
  }
  return content;
}

TEST(LineReaderTest, LinesAcrossTheBufferBoundary) {
  const size_t kBuffer = 1 << 16;
  struct Case {
    size_t before;    // bytes of the line that still stand in the first buffer
    size_t length;
    const char* end;  // its line end
  };
  // A cut line that crosses the boundary before, at and after its 240th character, and a
  // carriage return as the buffer's last byte with its line feed as the next one's first.
  for (Case c : {Case{100, 400, "\r\n"}, Case{240, 400, "\n"}, Case{241, 400, "\r\n"},
                 Case{51, 50, "\r\n"}, Case{241, 240, "\r\n"}}) {
    Lines expected;
    std::string content = Filled(kBuffer - c.before, expected);
    content += std::string(c.length, 'b') + c.end + "last";
    expected.push_back(std::string(std::min<size_t>(c.length, 240), 'b'));
    expected.push_back("last");
    EXPECT_EQ(ReadAll(content), expected) << c.before;
    EXPECT_EQ(ReadAll(std::make_unique<TrickleSource>(content, 7)), expected) << c.before;
  }
}

TEST(LineReaderTest, ControlCharactersAreToldWhereverTheyStand) {
  // Lines of every length around the eight-byte steps and a small capacity, each once
  // plain and once with a tab in each place, and every kind of line end behind them.
  const int kCapacity = 20;
  for (const char* end : {"\n", "\r", "\r\n"}) {
    for (int length = 0; length <= 26; ++length) {
      for (int tab = -1; tab < length; ++tab) {
        std::string text(static_cast<size_t>(length), 'a');
        for (int i = 0; i < length; ++i) text[static_cast<size_t>(i)] = static_cast<char>('a' + i);
        if (tab >= 0) text[static_cast<size_t>(tab)] = '\t';
        LineReader reader(std::make_unique<StringSource>(text + end + "next" + end), "T.PAS");
        std::string line(kCapacity, '\0');
        bool control = true;
        int taken = reader.ReadLine(line.data(), kCapacity, &control);
        std::string expected = text.substr(0, kCapacity);
        EXPECT_EQ(line.substr(0, static_cast<size_t>(taken)), expected) << length << " " << tab;
        // A tab behind the cut may be told or not.
        if (tab < 0) {
          EXPECT_FALSE(control) << length;
        } else if (tab < kCapacity) {
          EXPECT_TRUE(control) << length << " " << tab;
        }
        taken = reader.ReadLine(line.data(), kCapacity, &control);
        EXPECT_EQ(line.substr(0, static_cast<size_t>(taken)), "next") << length << " " << tab;
        EXPECT_FALSE(control);
        EXPECT_TRUE(reader.AtEnd());
      }
    }
  }
}

TEST(LineReaderTest, EveryByteBelow32IsToldOrEndsTheLineAtAnyPlace) {
  // Places beyond the first sixteen bytes too, where the search takes many bytes a step.
  for (int byte = 0; byte < 32; ++byte) {
    for (size_t place = 0; place < 48; ++place) {
      std::string text(60, 'a');
      text[place] = static_cast<char>(byte);
      LineReader reader(std::make_unique<StringSource>(text + "\nnext\n"), "T.PAS");
      std::string line(240, '\0');
      bool control = false;
      // As the source reader does: the buffer is filled before the line is read.
      if (reader.AtEnd()) {
        EXPECT_TRUE(byte == 26 && place == 0) << byte << " " << place;
        continue;
      }
      int taken = reader.ReadLine(line.data(), 240, &control);
      if (byte == '\n' || byte == '\r' || byte == 26) {
        EXPECT_EQ(taken, static_cast<int>(place)) << byte << " " << place;
        EXPECT_FALSE(control) << byte << " " << place;
      } else {
        EXPECT_EQ(line.substr(0, static_cast<size_t>(taken)), text) << byte << " " << place;
        EXPECT_TRUE(control) << byte << " " << place;
      }
    }
  }
}

TEST(LineReaderTest, LongLineCutAtAPieceBoundary) {
  std::string content = std::string(240, 'x') + "yyy\r\nnext";
  const Lines expected{std::string(240, 'x'), "next"};
  for (size_t piece : {1, 240, 241, 243, 244}) {
    EXPECT_EQ(ReadAll(std::make_unique<TrickleSource>(content, piece)), expected) << piece;
  }
}

}  // namespace
}  // namespace vinta
