// Entries of the message table that describe GS1 data for people: the
// month names and date patterns, the decimal separator, and the titles of
// the AIs met on consumer goods. Indices 420 to 519 are kept for them.
#pragma once

namespace msg {
inline constexpr int kGs1MonthFirst = 420;       // January; 421 to 431 the other months
inline constexpr int kGs1DatePattern = 432;      // "{day} {month} {year}"
inline constexpr int kGs1MonthYearPattern = 433; // a date with day 00: "{month} {year}"
inline constexpr int kGs1DecimalSeparator = 434; // "." or ","
inline constexpr int kGs1DateTimePattern = 435;  // "{date}, {time}"
// AI titles, in the order of kGs1TitleAis (symbology/gs1describe.cpp).
inline constexpr int kGs1TitleFirst = 440;
inline constexpr int kGs1TitleCount = 32;
// Messages of the checks, in the order of kGs1Messages
// (symbology/gs1describe.cpp): patterns with %1, %2, ... for the AIs and
// values; then the words that join AIs in a requirement, and lengths.
inline constexpr int kGs1MessageFirst = 472;
inline constexpr int kGs1MessageCount = 23;
inline constexpr int kGs1JoinOr = 495;   // " or "
inline constexpr int kGs1JoinWith = 496; // " with "
inline constexpr int kGs1JoinTo = 497;   // " to ", in a range of lengths
// Messages of the Digital Link path's faults, outside the block above.
inline constexpr int kGs1LinkTrailingSlash = 793; // "Digital Link: the path ends with a slash"
inline constexpr int kGs1LinkNotAKey = 794;       // "%1" in the path is not a GS1 key
static_assert(kGs1MonthFirst + 12 <= kGs1DatePattern && kGs1DateTimePattern < kGs1TitleFirst &&
                  kGs1TitleFirst + kGs1TitleCount <= kGs1MessageFirst &&
                  kGs1MessageFirst + kGs1MessageCount <= kGs1JoinOr && kGs1JoinTo < 520,
              "the GS1 entries keep to 420-519 without overlapping");
} // namespace msg
