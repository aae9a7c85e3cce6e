#pragma once
// A text for each table slot, made at its first use and kept: the opening of an entry's ref
// record or link. The texts stand one behind the other in one buffer with room behind the
// last, so that CopyBlocks may copy any of them. Slots of the table of dialects 1 to 5, or
// as many as the NameTable of FPC and DELPHI comes to.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "forms/form_text.h"
#include "symbols/symbol_table.h"

namespace vinta {

class SlotTexts {
 public:
  /// The text of `slot`; made by `make(FormText&)`, which appends it, when asked first.
  template <class Make>
  std::string_view Get(int32_t slot, Make&& make) {
    auto index = static_cast<size_t>(slot);
    if (index < places_.size()) {
      const Place& place = places_[index];
      if (place.size != 0) return {texts_.data() + place.start, place.size};
    }
    return Made(slot, make);
  }

 private:
  /// The first use of `slot`, kept out of Get so that Get is inlined where it is called
  /// (bench case ref-opening-inline).
  template <class Make>
  [[gnu::noinline]] std::string_view Made(int32_t slot, Make& make) {
    auto index = static_cast<size_t>(slot);
    // The NameTable of FPC and DELPHI grows without a limit: room for half as many again.
    if (index >= places_.size()) places_.resize(std::max(static_cast<size_t>(kTableSlots), index + index / 2 + 1));
    Place& place = places_[index];
    size_t start = texts_.size();
    make(texts_);
    place = Place{static_cast<uint32_t>(start), static_cast<uint32_t>(texts_.size() - start)};
    texts_.Room(kBlockSlack);
    return {texts_.data() + place.start, place.size};
  }

  struct Place {
    uint32_t start = 0;
    uint32_t size = 0;
  };
  FormText texts_;
  std::vector<Place> places_;
};

}  // namespace vinta
