#include "production/FrameSizeText.h"

#include <charconv>

namespace {

std::optional<int> PositiveNumber(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<FrameSize> ParseFrameSizeText(const std::string& text)
{
    const auto star = text.find('*');
    if (star == std::string::npos)
        return std::nullopt;
    const auto width = PositiveNumber(text.substr(0, star));
    const auto height = PositiveNumber(text.substr(star + 1));
    if (!width || !height)
        return std::nullopt;
    return FrameSize{*width, *height};
}

FrameSize FrameSizeOrDefault(const std::string& text)
{
    return ParseFrameSizeText(text).value_or(FrameSize{320, 240});
}

std::string FormatFrameSizeText(FrameSize size)
{
    return std::to_string(size.width) + "*" + std::to_string(size.height);
}
