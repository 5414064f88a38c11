/*
 * Holds one title item: its placement code, its two texts, and an owned copy of the title
 * settings. SetTitle fills all of these. GetTitleAttributes refreshes the stored duration from the
 * item's current length before handing the settings out. Draw paints the item's frame and fill,
 * then two label lines that LabelLines splits from the second text.
 */
#include "model/SubTitleMediaPart.h"

#include <algorithm>

namespace {
constexpr std::u16string_view kSeparator = u"][";
}

CSubTitleMediaPart::CSubTitleMediaPart() : m_attributes(std::make_unique<TitleAttributes>()) {}

void CSubTitleMediaPart::SetTitle(std::int32_t placement, const TitleAttributes& attributes)
{
    m_placement = placement;
    *m_attributes = attributes;
    // The texts are also kept apart from the settings copy, so FirstText and SecondText stay valid
    // as long as the item does.
    m_firstText = attributes.firstText;
    m_secondText = attributes.secondText;
}

const TitleAttributes& CSubTitleMediaPart::GetTitleAttributes()
{
    // Only the low 32 bits of the item's length are stored in the settings.
    m_attributes->durationMs = static_cast<std::int32_t>(GetDurationMs() & 0xFFFFFFFF);
    return *m_attributes;
}

std::pair<std::u16string, std::u16string> CSubTitleMediaPart::LabelLines(const std::u16string& text)
{
    // "A" gives ("A", ""), and "A][B" gives ("A", "B").
    const std::size_t first = text.find(kSeparator);
    if (first == std::u16string::npos)
        return {text, {}};
    std::u16string line1 = text.substr(0, first);
    const std::size_t secondStart = first + kSeparator.size();
    const std::size_t second = text.find(kSeparator, secondStart);
    if (second == std::u16string::npos)
        return {line1, text.substr(secondStart)};
    std::u16string line2 = text.substr(secondStart, second - secondStart);
    const std::size_t thirdStart = second + kSeparator.size();
    // A third part counts only when another separator follows it. "A][B][C" gives ("A", "B"),
    // while "A][B][C][" gives ("A", "B  C").
    const std::size_t third = text.find(kSeparator, thirdStart);
    if (third != std::u16string::npos && third > 0)
        line2 += u"  " + text.substr(thirdStart, third - thirdStart);
    return {line1, line2};
}

void CSubTitleMediaPart::Draw(CDC& dc)
{
    const RECT box = DrawFrame(dc);
    // For every placement except 3, the box is filled with the title's background colour.
    if (m_placement != 3)
        dc.FillSolidRect(box, static_cast<COLORREF>(m_attributes->backgroundColour));
    if (!Effects().IsEmpty())
        DrawEffectLogo(dc, box);
    const RECT r = WindowRect();
    // Labels are drawn only when the window is wider than it is tall and there is room for them.
    if (r.Width() <= r.Height() || LabelRoom(r) <= 0)
        return;
    const auto [line1, line2] = LabelLines(m_secondText);
    // Titles cut their labels by the measured width per character.
    auto charWidth = [&](const std::u16string& line) {
        const LOGFONTW old = dc.SelectFont(m_labelFont);
        const int width = dc.GetTextExtent(line).cx;
        dc.SelectFont(old);
        // This is the average glyph width, never less than 1. For example, 42 pixels over six
        // characters gives 7.
        return line.empty() ? 1 : std::max(1, width / static_cast<int>(line.size()));
    };
    const int y1 = r.top + 5;
    const int height1 = DrawLabel(dc, r, y1, line1, charWidth(line1));
    // The second line starts 5 pixels below the height the first line reports.
    DrawLabel(dc, r, y1 + height1 + 5, line2, charWidth(line2));
}
