/*
 * Checks that FormatClockTime writes milliseconds as hours, minutes, seconds and milliseconds
 * joined by colons, zero-padded, including each boundary where a field gains a digit.
 */
#include "model/TimeTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeTexts, ClockTime)
{
    struct Case { std::int64_t ms; const char* text; } cases[] = {
        {0, "00:00:00:000"},        {5250, "00:00:05:250"},       {61010, "00:01:01:010"},
        {36000000, "010:00:00:000"}, {3599999, "00:59:59:999"},   {9, "00:00:00:009"},
        {10, "00:00:00:010"},       {99, "00:00:00:099"},         {100, "00:00:00:100"},
        {9000, "00:00:09:000"},     {10000, "00:00:10:000"},      {540000, "00:09:00:000"},
        {600000, "00:10:00:000"},   {3600000, "01:00:00:000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatClockTime(c.ms), c.text) << c.ms;
}

}  // namespace
