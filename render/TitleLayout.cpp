#include "render/TitleLayout.h"

#include "platform/TextDrawing.h"

#include <algorithm>
#include <cmath>

TitleLines SplitTitleLines(const QFont& font, const std::u16string& text, const RECT& textRect)
{
    TitleLines result;
    result.text = text;
    const SIZE extent = MeasureGdiText(font, text);
    result.totalWidth = extent.cx;
    result.lineHeight = extent.cy;
    result.halfWidth = static_cast<int>(textRect.Width() / 2.0);
    if (text.empty())
        return result;
    const int length = static_cast<int>(text.size());
    const int average = result.totalWidth / length;
    if (result.totalWidth <= result.halfWidth || average <= 0) {
        result.lines.push_back(text);
        return result;
    }
    // A character wider than the line still makes a line of its own.
    const int perLine = std::max(1, result.halfWidth / average);
    result.text.clear();
    for (int start = 0; start < length; start += perLine) {
        if (start > 0)
            result.text += u'\n';
        result.lines.push_back(text.substr(start, perLine));
        result.text += result.lines.back();
    }
    return result;
}

TitleBlock LayOutTitleBlock(int lineCount, int lineHeight, int halfWidth, const RECT& textRect)
{
    TitleBlock block;
    block.pitch = lineHeight + 5;
    const int budget = block.pitch > 0 ? textRect.Height() / block.pitch : 0;
    block.count = std::clamp(lineCount, 0, std::max(0, budget));
    block.x = static_cast<int>((textRect.Width() - halfWidth) / 2.0);
    block.y = static_cast<int>((textRect.Height() - block.count * block.pitch) / 2.0 + textRect.top);
    block.yLast = block.y + (block.count - 1) * block.pitch;
    return block;
}

std::uint8_t FadeInAlpha(int g, int p)
{
    if (p == 0)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(g * 255.0 / p));
}

std::uint8_t FadeOutAlpha(int g, int p)
{
    if (p == 0)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(255.0 - g * 255.0 / p));
}

std::uint8_t InHoldOutAlpha(int f, int t)
{
    if (f <= t)
        return FadeInAlpha(f, t);
    if (f <= 2 * t)
        return 255;
    return FadeOutAlpha(f - 2 * t, t);
}

QTransform RotationAbout(double degrees, double cx, double cy)
{
    const double a = degrees * kTitlePi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return QTransform(c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy);
}

TwoLineText SplitTwoLineText(const std::u16string& text)
{
    const auto cut = text.find(u"][");
    if (cut == std::u16string::npos)
        return {text, {}};
    return {text.substr(0, cut), text.substr(cut + 2)};
}

std::vector<std::u16string> SplitCreditItems(const std::u16string& text)
{
    std::vector<std::u16string> items;
    std::u16string::size_type start = 0;
    while (static_cast<int>(items.size()) < kMaxCreditItems) {
        const auto cut = text.find(u"][", start);
        if (cut == std::u16string::npos)
            break;
        items.push_back(text.substr(start, cut - start));
        start = cut + 2;
    }
    return items;
}

CreditPage CreditPageAt(int frameNo, int frameCount)
{
    CreditPage page;
    page.length = frameCount / 7;
    if (page.length > 0) {
        page.index = std::max(0, (frameNo - 1) / page.length);
        page.frame = frameNo - page.index * page.length;
    }
    return page;
}
