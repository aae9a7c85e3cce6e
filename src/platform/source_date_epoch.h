#pragma once
// SOURCE_DATE_EPOCH, the reproducible-builds convention: a decimal number of seconds since
// 1970 in UTC that stands for the date and time of the run, so equal inputs give equal
// listings. A value that is not such a number is a fault, as the convention asks.

#include <cstdint>

namespace vinta {

inline constexpr char kSourceDateEpochVariable[] = "SOURCE_DATE_EPOCH";
inline constexpr char kSourceDateEpochFault[] = "SOURCE_DATE_EPOCH is not a number of seconds: ";
/// 9999-12-31 23:59:59 UTC: the last moment that the listing's date field can show.
inline constexpr int64_t kLastEpochSecond = 253402300799;

enum class EpochSetting { kUnset, kSeconds, kFault };

/// Reads `value` (nullptr when the variable is not set); an empty value counts as unset.
/// Digits only, from 0 to kLastEpochSecond.
EpochSetting ReadSourceDateEpoch(const char* value, int64_t& seconds);
/// The variable's value in the process environment; nullptr when it is not set.
const char* SourceDateEpochValue();

}  // namespace vinta
