#pragma once
// Case mapping and collation through three 256-entry tables. They start with the built-in
// contents (code page 865) and may be rebuilt once from a source of country information.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vinta {

/// What the operating system tells about the country: its version and, from 3.0 on, an
/// upper-case mapping for codes 128 to 255; from 3.30 on, the collating weights.
class CountryInfo {
 public:
  virtual ~CountryInfo() = default;
  virtual int MajorVersion() = 0;
  virtual int MinorVersion() = 0;
  /// The upper-case form of a code from 128 to 255.
  virtual uint8_t CaseMap(uint8_t code) = 0;
  /// The 256 collating weights.
  virtual std::array<uint8_t, 256> CollatingTable() = 0;
};

class CaseTables {
 public:
  /// The built-in contents.
  CaseTables();

  /// Rebuilds the tables from `info`, by its version (below 3, 3.0 to 3.29, 3.30 on).
  void InitCountryTables(CountryInfo& info);

  uint8_t UpperChar(uint8_t c) const { return upper_[c]; }
  uint8_t LowerChar(uint8_t c) const { return lower_[c]; }
  std::string UpperString(std::string_view text) const;
  std::string LowerString(std::string_view text) const;
  /// 0 when `first` ranks before `second`, 1 equal, 2 after; from position `start` (1-based,
  /// 0 as 1), over at most `count` characters.
  int CompareCollated(std::string_view first, std::string_view second, int start, int count) const;

  const std::array<uint8_t, 256>& UpperTable() const { return upper_; }
  const std::array<uint8_t, 256>& LowerTable() const { return lower_; }
  const std::array<uint8_t, 256>& CollationTable() const { return collation_; }

 private:
  std::array<uint8_t, 256> upper_;
  std::array<uint8_t, 256> lower_;
  std::array<uint8_t, 256> collation_;
};

}  // namespace vinta
