#pragma once
// The records of a project's source in project.jsonl: each as the source's own run writes
// it, with the source's path added behind its type ({"type":"ref","source":"base.pas",...}).
// Added on the way out, so that the form writes its records as a single run does.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/channel.h"

namespace vinta {

/// `"source":"PATH"` as a JSON field, with the comma before it.
std::string SourceField(std::string_view path);

/// A channel that passes JSON Lines on to `target` with the source field of `path` added to
/// every record. A record's type is its first field, and no string of the type holds a quote.
class SourceFieldChannel : public OutputChannel {
 public:
  SourceFieldChannel(OutputChannel& target, std::string_view path);
  bool Write(const char* data, size_t size) override;

 private:
  /// The quote that ends the type's value: {"type":"ref" holds four.
  static constexpr int kTypeEnd = 4;

  OutputChannel& target_;
  const std::string field_;
  int quotes_ = 0;  // of the record being written, up to kTypeEnd
};

/// Holds a SourceFieldChannel for a form that writes through it: constructed before it.
struct SourceFieldHolder {
  SourceFieldHolder(OutputChannel& target, std::string_view path) : sourceChannel(target, path) {}
  SourceFieldChannel sourceChannel;
};

}  // namespace vinta
