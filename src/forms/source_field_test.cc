/*
 * Runs the same JSON Lines records through a SourceFieldChannel in pieces of several sizes and
 * checks that the output never depends on the cuts, then checks how a path's bytes are decoded.
 */
#include "forms/source_field.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/string_channels.h"

namespace vinta {
namespace {

const char kRecords[] =
    "{\"type\":\"header\",\"schema\":2}\n"
    "{\"type\":\"ref\",\"name\":\"a\",\"spelling\":\"A\\\"\"}\n"
    "{\"type\":\"end\"}\n";

TEST(SourceFieldTest, EveryRecordGetsTheFieldBehindItsTypeHoweverItsBytesArePieced) {
  const std::string expected =
      "{\"type\":\"header\",\"source\":\"lib/a \\\"b\\\\c.pas\",\"schema\":2}\n"
      "{\"type\":\"ref\",\"source\":\"lib/a \\\"b\\\\c.pas\",\"name\":\"a\",\"spelling\":\"A\\\"\"}\n"
      "{\"type\":\"end\",\"source\":\"lib/a \\\"b\\\\c.pas\"}\n";
  const std::string records = kRecords;
  // The whole text goes in one write first. With pieces of 1 byte each quote arrives in its own
  // call, so the channel must keep its count between calls.
  for (size_t piece : {records.size(), size_t{1}, size_t{2}, size_t{7}, size_t{16}}) {
    StringChannel out;
    SourceFieldChannel channel(out, "lib/a \"b\\c.pas");
    for (size_t at = 0; at < records.size(); at += piece) {
      ASSERT_TRUE(channel.Write(records.data() + at, std::min(piece, records.size() - at)));
    }
    EXPECT_EQ(out.text, expected) << piece;
  }
}

TEST(SourceFieldTest, APathThatIsNotUtf8IsReadAsWindows1252) {
  EXPECT_EQ(SourceField("caf\xE9.pas"), ",\"source\":\"caf\xC3\xA9.pas\"");
}

}  // namespace
}  // namespace vinta
