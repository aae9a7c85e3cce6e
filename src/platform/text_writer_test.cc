#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/number_field.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// Keeps each write apart, so that where the buffer was drained shows.
class PieceChannel : public OutputChannel {
 public:
  bool Write(const char* data, size_t size) override {
    pieces.emplace_back(data, size);
    return true;
  }
  std::vector<std::string> pieces;
};

constexpr size_t kBuffer = TextWriter::kBufferSize;

TEST(TextWriterTest, NumberFieldsAndNumberedLinesDrainAsTheirPiecesWould) {
  // The buffer filled to every level near its end before a field or a line is written.
  for (size_t free = 0; free <= 40; ++free) {
    for (int64_t number : {7, 12345, 123456, 1234567890}) {
      for (const std::string& rest : {std::string(), std::string("x := 1;"), std::string(30, 'r')}) {
        NumberField field;
        ShowNumber(field, number);
        PieceChannel whole, pieces;
        TextWriter a(whole, "A"), b(pieces, "B");
        a.Write(std::string(kBuffer - free, 'f'));
        b.Write(std::string(kBuffer - free, 'f'));
        a.WriteLine(field, ' ', rest);
        a.Write(field, '=');
        b.Write(field.Shown());
        b.Put(' ');
        b.Write(rest);
        b.EndLine();
        b.Write(field.Shown());
        b.Put('=');
        a.Drain();
        b.Drain();
        ASSERT_EQ(whole.pieces, pieces.pieces) << free << " " << number << " " << rest;
      }
    }
  }
}

TEST(TextWriterTest, CountedNumberFieldsAreWrittenAsTheyShow) {
  NumberField field;
  StringChannel fields, texts;
  TextWriter a(fields, "A"), b(texts, "B");
  for (int64_t number = 9990; number < 10010; ++number) {
    ShowNumber(field, number);
    a.Write(field, '*');
    b.Write(field.Shown());
    b.Put('*');
  }
  for (int64_t number : {9999998, 9999999, 10000000, 10000001, 99999999, 100000000, 100000001}) {
    ShowNumber(field, number);
    a.WriteLine(field, ' ', "x");
    b.Write(field.Shown());
    b.Write(" x\r\n");
  }
  a.Drain();
  b.Drain();
  EXPECT_EQ(fields.text, texts.text);
}

TEST(TextWriterTest, TheTextGoesOutInWholeBlocksEndingAtMultiplesOfTheBlock) {
  constexpr size_t kBlock = TextWriter::kBlockSize;
  PieceChannel channel;
  TextWriter writer(channel, "A");
  std::string expected;
  // Pieces of every size up to the carried room, in every way of writing them; one text
  // longer than the buffer goes out by itself and leaves the blocks out of step.
  uint32_t seed = 1;
  size_t through = 0;
  for (int step = 0; step < 20000; ++step) {
    seed = seed * 1103515245 + 12345;
    size_t size = (seed >> 8) % (TextWriter::kCarryRoom + 1);
    if (step == 9000) {
      size = kBuffer + 3;
      through = expected.size();
    }
    std::string text(size, static_cast<char>('a' + step % 26));
    switch (step == 9000 ? 0 : seed >> 28 & 3) {
      case 0:
        writer.Write(text);
        break;
      case 1:
        writer.Put('p');
        text = "p";
        break;
      case 2:
        writer.WriteRight(step, 9);
        text = std::to_string(step);
        text.insert(0, 9 - std::min<size_t>(9, text.size()), ' ');
        break;
      default: {
        size = std::min<size_t>(size, 512);
        char* place = writer.Room(static_cast<int>(size));
        std::memset(place, 'r', size);
        writer.Commit(place + size);
        text.assign(size, 'r');
      }
    }
    expected += text;
  }
  writer.Drain();
  std::string written;
  size_t outOfStep = 0;
  for (size_t i = 0; i + 1 < channel.pieces.size(); ++i) {
    written += channel.pieces[i];
    if (written.size() % kBlock != 0) {
      // Only the text before the long one and the long one itself end out of step.
      EXPECT_GE(written.size(), through) << i;
      ++outOfStep;
    }
  }
  written += channel.pieces.back();
  EXPECT_EQ(outOfStep, 2U);
  EXPECT_GT(channel.pieces.size(), 10U);
  EXPECT_TRUE(written == expected);
}

}  // namespace
}  // namespace vinta
