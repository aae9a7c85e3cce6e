/*
 * Converts text to upper or lower case and ranks strings, with one table look-up per byte. The
 * constructor fills three tables from the identity, a shifted letter range and a list of
 * exceptions. InitCountryTables may then overwrite them in place, so it has to run before any
 * conversion or comparison that should follow the country. Ranking uses the collation table alone,
 * not the case tables.
 */
#include "country/case_tables.h"

#include <algorithm>
#include <utility>

namespace vinta {

namespace {

using Table = std::array<uint8_t, 256>;
using Pair = std::pair<uint8_t, uint8_t>;

// The built-in entries beyond the identity and the plain letters, for code page 865.
constexpr Pair kUpperExtras[] = {
    {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
    {0x97, 0x55}, {0x98, 0x59}, {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA6, 0xA7}, {0xA9, 0xAA}};

// The reverse of those upper-case pairs whose target is not a plain letter. 0x82 goes up to 0x45
// ('E'), but 'E' goes down to 'e', so that pair has no entry here.
constexpr Pair kLowerExtras[] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91},
                                 {0x99, 0x94}, {0x9A, 0x81}, {0x9D, 0x9B}, {0x9E, 0x9F},
                                 {0xA7, 0xA6}, {0xAA, 0xA9}};

// The brackets weigh as punctuation; the Nordic letters weigh after Z; currency signs as '$'.
constexpr Pair kCollationExtras[] = {
    {0x5B, 0x28}, {0x5C, 0x2F}, {0x5D, 0x29}, {0x7B, 0x28}, {0x7C, 0x2F}, {0x7D, 0x29},
    {0x80, 0x43}, {0x81, 0x59}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x5B}, {0x85, 0x41},
    {0x86, 0x5D}, {0x87, 0x43}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49},
    {0x8C, 0x49}, {0x8D, 0x49}, {0x8E, 0x5B}, {0x8F, 0x5D}, {0x90, 0x45}, {0x91, 0x5B},
    {0x92, 0x5B}, {0x93, 0x4F}, {0x94, 0x5C}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55},
    {0x98, 0x59}, {0x99, 0x5C}, {0x9A, 0x59}, {0x9B, 0x5C}, {0x9C, 0x24}, {0x9D, 0x5C},
    {0x9E, 0x24}, {0x9F, 0x24}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
    {0xA4, 0x4E}, {0xA5, 0x4E}, {0xA6, 0x41}, {0xA7, 0x4F}, {0xA8, 0x3F}, {0xAD, 0x21},
    {0xAE, 0x22}, {0xAF, 0x24}, {0xE1, 0x53}};

constexpr int kLetterShift = 'a' - 'A';
// Codes below this are control characters; the case tables keep them as they are.
constexpr int kFirstPrintable = 0x20;
constexpr int kFirstHighCode = 0x80;

// Entries below `from` keep what they held, which lets a rebuild leave the control codes alone.
void SetIdentity(Table& table, int from) {
  for (int c = from; c < 256; ++c) table[c] = static_cast<uint8_t>(c);
}

// Identity with the range `first`..`last` moved by `shift`, then the extras.
template <size_t N>
Table BuiltIn(int first, int last, int shift, const Pair (&extras)[N]) {
  // The array starts with undefined contents, so the identity has to cover all 256 entries first.
  // The extras come last and win over the two steps before them.
  Table table;
  SetIdentity(table, 0);
  for (int c = first; c <= last; ++c) table[c] = static_cast<uint8_t>(c + shift);
  for (const Pair& entry : extras) table[entry.first] = entry.second;
  return table;
}

// The cast to unsigned matters where char is signed: 0x84 would otherwise index the table at -124.
std::string Translate(std::string_view text, const Table& table) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(table[static_cast<uint8_t>(c)]);
  return result;
}

}  // namespace

// For collation the small letters take the weights of the capitals, so "abc" and "ABC" rank as
// equal.
CaseTables::CaseTables()
    : upper_(BuiltIn('a', 'z', -kLetterShift, kUpperExtras)),
      lower_(BuiltIn('A', 'Z', kLetterShift, kLowerExtras)),
      collation_(BuiltIn('a', 'z', -kLetterShift, kCollationExtras)) {}

void CaseTables::InitCountryTables(CountryInfo& info) {
  int major = info.MajorVersion();
  int minor = info.MinorVersion();
  if (major < 3) return;
  // Going back to the identity removes the built-in pairs; a code the country does not map then
  // stands for itself.
  SetIdentity(upper_, kFirstPrintable);
  SetIdentity(lower_, kFirstPrintable);
  // Downwards, so that the lower-case entry of a letter that several codes map to ends up
  // holding the smallest of them.
  for (int c = 255; c >= kFirstPrintable; --c) {
    uint8_t code = static_cast<uint8_t>(c);
    uint8_t u = code;
    if (c >= kFirstHighCode) {
      u = info.CaseMap(code);
    } else if (c >= 'a' && c <= 'z') {
      u = static_cast<uint8_t>(c - kLetterShift);
    }
    // Codes that map to themselves must not be written. 'A' is visited after 'a' in this downward
    // loop, and would replace the lower-case entry 'a' with 'A'.
    if (u != code) {
      upper_[code] = u;
      lower_[u] = code;
    }
  }
  // The major version is at least 3 here, so the minor number decides for 3.x alone: 4.0 passes
  // although its minor is 0.
  if (major > 3 || minor > 29) collation_ = info.CollatingTable();
}

std::string CaseTables::UpperString(std::string_view text) const { return Translate(text, upper_); }

std::string CaseTables::LowerString(std::string_view text) const { return Translate(text, lower_); }

// Skips to the start, compares weights over the shared stretch, and lets the lengths decide if
// that stretch is equal and `count` did not end it.
int CaseTables::CompareCollated(std::string_view first, std::string_view second, int start,
                                int count) const {
  const int before = 0, equal = 1, after = 2;
  int skip = start > 0 ? start - 1 : 0;
  int firstLength = static_cast<int>(first.size());
  int secondLength = static_cast<int>(second.size());
  // A string that ends exactly at the start is not caught here; it goes on as an empty remainder.
  // These two tests also keep `common` from falling below zero.
  if (firstLength < skip) return secondLength < skip ? equal : before;
  if (secondLength < skip) return after;
  int common = std::min(firstLength, secondLength) - skip;
  bool tieByLength = true;
  // When the count ends within both strings, what follows is ignored: "AB" and "ABC" are equal
  // over 2 characters, but over 5 the shorter ranks before.
  if (count <= common) {
    common = count;
    tieByLength = false;
  }
  for (int i = skip; i < skip + common; ++i) {
    uint8_t a = collation_[static_cast<uint8_t>(first[i])];
    uint8_t b = collation_[static_cast<uint8_t>(second[i])];
    if (a != b) return a > b ? after : before;
  }
  if (!tieByLength || firstLength == secondLength) return equal;
  return firstLength > secondLength ? after : before;
}

}  // namespace vinta
