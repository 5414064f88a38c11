/*
 * Reads, checks and reshapes the wizard's "width*height" size texts. Parsing yields the two
 * numbers, and the aspect test compares cross products. The movie size is the aspect's fitted
 * frame whenever the chosen size lacks the aspect's shape.
 */
#include "production/FrameSizeText.h"

#include "production/FileTypeChoices.h"
#include "render/FrameFit.h"

#include <algorithm>
#include <charconv>

namespace {

// The whole text must be one decimal number above zero. Trailing characters ("12x"), an empty
// text, an overflow (ec set) or a leading "-" give nothing.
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
    // Only the first "*" splits, so "2*3*4" fails because "3*4" is not a number.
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

std::string FrameSizeProblem(const std::string& sizeText)
{
    const auto size = ParseFrameSizeText(sizeText);
    if (!size)
        return "the size must be width*height, such as 320*240: \"" + sizeText + "\"";
    if (size->width > kMaxFrameSide || size->height > kMaxFrameSide)
        return "the size " + sizeText + " is too large: at most " + std::to_string(kMaxFrameSide) +
               " pixels on a side";
    if (size->width % 2 != 0 || size->height % 2 != 0)
        return "the size must have even numbers on both sides, such as 320*240: \"" + sizeText + "\"";
    return {};
}

std::optional<AspectRatio> ParseAspectText(const std::string& aspectText)
{
    if (aspectText == "4:3")
        return AspectRatio{4, 3};
    if (aspectText == "16:9")
        return AspectRatio{16, 9};
    return std::nullopt;
}

bool SizeHasAspect(FrameSize size, AspectRatio aspect)
{
    // Cross-multiplied in long long, so no division rounds and large sides cannot overflow:
    // 640*480 at 4:3 gives 640*3 = 1920 = 480*4.
    return static_cast<long long>(size.width) * aspect.den == static_cast<long long>(size.height) * aspect.num;
}

std::optional<FrameSize> MovieFrameSize(const std::string& sizeText, const std::string& aspectText)
{
    const auto size = ParseFrameSizeText(sizeText);
    if (!size)
        return std::nullopt;
    const auto aspect = ParseAspectText(aspectText);
    if (!aspect || SizeHasAspect(*size, *aspect))
        return size;
    const FitRect r = FitShape(aspect->num, aspect->den, size->width, size->height);
    // "& ~1" rounds each side down to even, and max keeps at least 2; a fitted width of 853 would
    // become 852.
    return FrameSize{std::max(2, r.width & ~1), std::max(2, r.height & ~1)};
}

std::string MovieFrameSizeText(const std::string& sizeText, const std::string& aspectText)
{
    const auto size = MovieFrameSize(sizeText, aspectText);
    return size ? FormatFrameSizeText(*size) : sizeText;
}

std::vector<std::string> SizeChoicesFor(std::string_view aspectText)
{
    std::vector<std::string> first, rest;
    const auto aspect = ParseAspectText(std::string(aspectText));
    // An unreadable size or an unknown aspect sends the size to rest, so the listed order stays.
    // At 16:9 the result is 1280*720, 1920*1080, then 320*240, 640*480 and 1024*768.
    for (std::string_view text : FrameSizeChoices) {
        const auto size = ParseFrameSizeText(std::string(text));
        (aspect && size && SizeHasAspect(*size, *aspect) ? first : rest).emplace_back(text);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}
