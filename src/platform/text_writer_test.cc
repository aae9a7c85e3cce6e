#include "platform/text_writer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vinta
