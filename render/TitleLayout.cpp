#include "render/TitleLayout.h"

#include "platform/TextDrawing.h"
#include "platform/Utf16.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Spaces where a line may end; the space itself is left out of both lines.
bool IsBreakSpace(char16_t c)
{
    return c == u' ' || c == u'\u3000';
}

// The positions between user-perceived characters: a line never ends inside
// a surrogate pair or before a combining mark.
std::vector<int> CharacterBoundaries(const QString& text)
{
    std::vector<int> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        boundaries.push_back(static_cast<int>(at));
    if (boundaries.empty() || boundaries.back() != text.size())
        boundaries.push_back(static_cast<int>(text.size()));
    return boundaries;
}

}  // namespace

namespace {

TitleLines BreakTitleLines(const LOGFONTW& logFont, int height, const std::u16string& text, const RECT& textRect)
{
    const QFont font = FontWithHeight(logFont, height, false);
    TitleLines result;
    result.text = text;
    const SIZE extent = MeasureGdiText(font, text);
    result.totalWidth = extent.cx;
    result.lineHeight = extent.cy;
    result.halfWidth = static_cast<int>(textRect.Width() / 2.0);
    if (text.empty())
        return result;
    // Lines are drawn into rectangles halfW wide that clip them, so each line
    // is measured as it is drawn: the longest run of whole characters that
    // fits, ended at its last space when it has one (a line of text without
    // spaces, such as Chinese, or a word wider than the line, ends at its
    // last character that fits). The same lines are drawn with GDI text or
    // antialiased text depending on the animation and the frame, and the
    // antialiased advances are a few percent wider: a line fits both.
    const QFont antialiased = FontWithHeight(logFont, height, true);
    const std::vector<int> bounds = CharacterBoundaries(ToQString(text));
    const int last = static_cast<int>(bounds.size()) - 1;
    auto fits = [&](int from, int to) {
        const std::u16string run = text.substr(bounds[from], bounds[to] - bounds[from]);
        return MeasureGdiText(font, run).cx <= result.halfWidth &&
               MeasureString(antialiased, run).width() <= result.halfWidth;
    };
    if (fits(0, last)) {
        result.lines.push_back(text);
        return result;
    }
    result.text.clear();
    int from = 0;  // index into bounds of the current line's start
    while (from < last) {
        // The longest fitting run [from, to), at least one character. The
        // step doubles first so that a long text is measured in pieces no
        // longer than about two lines.
        int good = from + 1, step = 1;
        while (good + step <= last && fits(from, good + step)) {
            good += step;
            step *= 2;
        }
        for (step /= 2; step > 0; step /= 2)
            if (good + step <= last && fits(from, good + step))
                good += step;
        int end = bounds[good], next = good;
        if (good < last) {
            // The last space within the run, or right after it.
            for (int i = good; i > from; --i) {
                if (IsBreakSpace(text[bounds[i]]) && bounds[i + 1] == bounds[i] + 1) {
                    end = bounds[i];
                    next = i + 1;
                    break;
                }
            }
        }
        if (!result.lines.empty())
            result.text += u'\n';
        result.lines.push_back(text.substr(bounds[from], end - bounds[from]));
        result.text += result.lines.back();
        from = next;
    }
    return result;
}

// The last few breaks made on this thread. Every frame of a title breaks
// the same text in the same font again, and measuring it is most of the cost
// of a frame; the result depends on nothing but the key.
struct BreakKey {
    LOGFONTW font;
    int height;
    int width;
    std::u16string text;
    bool operator==(const BreakKey& other) const
    {
        return height == other.height && width == other.width && text == other.text &&
               std::memcmp(&font, &other.font, sizeof font) == 0;
    }
};

}  // namespace

TitleLines SplitTitleLines(const LOGFONTW& logFont, int height, const std::u16string& text, const RECT& textRect)
{
    constexpr std::size_t kKept = 8;
    thread_local std::vector<std::pair<BreakKey, TitleLines>> recent;
    BreakKey key{logFont, height, textRect.Width(), text};
    for (std::size_t i = 0; i < recent.size(); ++i) {
        if (recent[i].first == key) {
            std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                        recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return recent.front().second;
        }
    }
    TitleLines lines = BreakTitleLines(logFont, height, text, textRect);
    if (recent.size() == kKept)
        recent.pop_back();
    recent.insert(recent.begin(), {std::move(key), lines});
    return lines;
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
