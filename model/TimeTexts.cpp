/*
 * Splits a millisecond count into hour, minute, second and millisecond fields and joins them with
 * zero padding into the player's time text.
 */
#include "model/TimeTexts.h"

namespace {

struct TimeParts {
    std::int64_t hours, minutes, seconds, milliseconds;
};

TimeParts Split(std::int64_t ms)
{
    TimeParts p{};
    p.hours = ms / 3600000;
    ms %= 3600000;
    p.minutes = ms / 60000;
    ms %= 60000;
    p.seconds = ms / 1000;
    p.milliseconds = ms % 1000;
    return p;
}

std::string Padded(std::int64_t value, int width)
{
    std::string text = std::to_string(value);
    // Only non-negative values are padded, so -1 ms splits into fields 0, 0, 0 and -1 and formats
    // as "00:00:00:-1".
    if (value >= 0 && static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::string FormatClockTime(std::int64_t ms)
{
    const TimeParts p = Split(ms);
    std::string text = "0";
    text += std::to_string(p.hours);
    text += ':';
    text += Padded(p.minutes, 2);
    text += ':';
    text += Padded(p.seconds, 2);
    text += ':';
    text += Padded(p.milliseconds, 3);
    return text;
}
