/*
 * Holds the fixed name and description tables and, on top of them, maps between 1-based numbers,
 * 0-based identifiers and positions in the browsers' lists. The offered lists are the identifiers
 * 0..size−1 minus each catalogue's hidden list, rebuilt on every call, so list positions shift
 * past hidden rows: with effects 4 and 8 hidden, position 4 is effect 5. Title lookups choose a
 * table by kind, with every kind other than 1 and 2 falling to the credits.
 */
#include "render/Catalogues.h"

#include "platform/Utf16.h"

#include <algorithm>
#include <iterator>

// The tables below are the program's fixed catalogues (the transitions' names
// are rows of the transitions table in VideoPass.cpp). Row numbers are the
// identifiers stored on timeline items and in project files, so rows are never
// reordered or removed; rows with Chinese names are kept but neither offered nor
// drawn. Some names use the full-width comma U+FF0C where others use ','; names
// are compared exactly, so the two are different characters.

namespace catalogue {

const std::array<const char*, 28> VideoEffectNames = {
    "Fade Out,To White",
    "Fade Out,To Black",
    "Fade In,From White",
    "Fade In,From Black",
    "放慢 减半",
    "Ease Out",
    "Ease In",
    "Grayscale",
    "加速 双倍",
    "Filmgrain",
    "Mirror,Vertical",
    "Mirror,Horizontal",
    "旧胶片 较旧",
    "旧胶片 旧",
    "旧胶片 最旧",
    "Brightness,Decrease",
    "Brightness,Increase",
    "Blur",
    "Hue,Cycles Entire Color Spectrum",
    "水彩",
    "涂抹条",
    "Pixelate",
    "Rotate 90",
    "Rotate 180",
    "Rotate 270",
    "阈值",
    "招贴画效果",
    "Sepia Tone",
};

const std::array<const char*, 25> TitleEffectNames = {
    "Basic Title",
    "Fly In,Top Left",
    "Typewriter",
    "Ticker Tape",
    "News Banner",
    "Scroll,Perspective",
    "Flashing",
    "Zoom,Out",
    "Zoom,In",
    "Spin,In",
    "Spin,Out",
    "News Video,Inset",
    "Fade，Slow Zoom",
    "Zoom，Up and In",
    "Stretch",
    "Subtitle",
    "Video，In Text",
    "Wow!",
    "Fade，Wipe",
    "Fade，Bounce Wipe",
    "Fade，Eclipse Wipe",
    "Mirror",
    "Scroll，Banner",
    "Scroll，Inverted",
    "Paint Drip",
};

const std::array<const char*, 25> TitleEffectDescriptions = {
    "Text appears with no motions",
    "Flies in from upper left,flies out lower right",
    "Typing text one letter at a time",
    "Scrolls right to left in color band",
    "Banner fades in and out",
    "Scrolls in perspective from bottom to up",
    "Flashes on and off",
    "Zooms out",
    "Zooms in",
    "Spins in",
    "Spins out",
    "Video inset with new banner",
    "Fades,zooms in slowly",
    "Zooms up and in",
    "Stretches up and in",
    "Subtitle at bottom",
    "Video shows through text",
    "Jagged shape outline",
    "Fades，wipes left to right",
    "Fades，bounces back and forth",
    "Fades in and out in eclipse shape",
    "Text Flies in and out from both sides",
    "Banner scrolls right to left",
    "Video appears in text，scrolls right to left",
    "Fills with paint",
};

const std::array<const char*, 10> TwoLineEffectNames = {
    "Basic Title",
    "Fade，In and Out",
    "Fly In,Fades",
    "Fly Out",
    "Fly In，Fly Out",
    "Moving Titles，layered",
    "Exploding Outline",
    "Fly In，Left and Right",
    "Sports Scoreboard",
    "Newspaper",
};

const std::array<const char*, 10> TwoLineEffectDescriptions = {
    "Text appears with no motions",
    "Fades in，Pauses,Fades out",
    "Flies from left，Pauses,Fades out",
    "Fades in，pauses，flies out right",
    "Flies in from left，pauses，flies out right",
    "Transparent overlapping titles",
    "Zooms in，outline explodes off screen",
    "Flies in from left and right",
    "Slides down and then up",
    "Spins and zooms in",
};

const std::array<const char*, 9> CreditEffectNames = {
    "Scroll，Up Stacked",
    "Zoom，In",
    "Fade，In and Out",
    "Scroll，Up side-by-side",
    "Mirror",
    "Exploding",
    "Fly In，Left and Right",
    "Video Left",
    "Video Top",
};

const std::array<const char*, 9> CreditEffectDescriptions = {
    "paired stacked credits scroll up",
    "Paired credits zoom in",
    "Paired credits fade in and out",
    "Paired credits scroll up side-by-side",
    "Paired credits fly in from both sides",
    "Paired credits zoom in and outline explodes off screen",
    "Paired credits fly in from left and right",
    "Credits scroll up with video squeezed on left",
    "Credits scroll bottom with video squeezed on top",
};

}  // namespace catalogue

namespace {

// Identifiers, not numbers, of rows kept in the tables but left out of the browsers; hidden rows
// still have names and still resolve by identifier.
constexpr std::array kHiddenVideoEffects{4, 8, 12, 13, 14, 19, 20, 25, 26};
constexpr std::array kHiddenOneLineTitles{4, 5, 11, 17, 24};
constexpr std::array kHiddenTwoLineTitles{6};
constexpr std::array kHiddenCredits{5};

// Number 1 is row 0, so 1 gives "Fade Out,To White" for effects; 0, negatives and numbers past the
// table's size give an empty string instead of reading outside the table.
template <typename Table>
std::u16string NameByNumber(const Table& table, int number)
{
    if (number < 1 || number > static_cast<int>(table.size()))
        return {};
    return ToUtf16(table[static_cast<std::size_t>(number - 1)]);
}

template <typename Hidden>
bool Contains(const Hidden& hidden, int id)
{
    return std::find(hidden.begin(), hidden.end(), id) != hidden.end();
}

// Walks identifiers upward and keeps those the predicate does not hide, so the result stays
// ascending; with 28 effects and 9 hidden it has 19 entries.
std::vector<int> Offered(int count, bool (*hidden)(int))
{
    std::vector<int> ids;
    for (int id = 0; id < count; ++id)
        if (!hidden(id))
            ids.push_back(id);
    return ids;
}

// Out-of-range positions, negative ones included, give -1 instead of indexing the vector.
int At(const std::vector<int>& ids, int position)
{
    return position >= 0 && position < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(position)] : -1;
}

// A hidden or unknown identifier is absent from the list and gives -1; otherwise the first match's
// offset, the only one since offered lists hold each identifier once.
int PositionOf(const std::vector<int>& ids, int id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

}  // namespace

std::u16string VideoEffectName(int number)
{
    return NameByNumber(catalogue::VideoEffectNames, number);
}

std::u16string VideoPassName(int number)
{
    return NameByNumber(catalogue::VideoPassNames, number);
}

// Kind 3 and every unknown kind get the credit table, as in the other lookups here that choose by
// kind.
std::span<const char* const> TitleAnimationNames(int kind)
{
    if (kind == catalogue::kOneLineTitle)
        return catalogue::TitleEffectNames;
    if (kind == catalogue::kTwoLineTitle)
        return catalogue::TwoLineEffectNames;
    return catalogue::CreditEffectNames;
}

std::span<const char* const> TitleAnimationDescriptions(int kind)
{
    if (kind == catalogue::kOneLineTitle)
        return catalogue::TitleEffectDescriptions;
    if (kind == catalogue::kTwoLineTitle)
        return catalogue::TwoLineEffectDescriptions;
    return catalogue::CreditEffectDescriptions;
}

// Row 0 and no match both give 0; a name written with ',' where the table has U+FF0C does not
// match.
int TitleEffectIndex(int kind, const std::u16string& name)
{
    const auto names = TitleAnimationNames(kind);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (ToUtf16(names[i]) == name)
            return static_cast<int>(i);
    return 0;
}

bool IsHiddenVideoEffect(int id)
{
    return Contains(kHiddenVideoEffects, id);
}

bool IsHiddenTitleEffect(int kind, int id)
{
    if (kind == catalogue::kOneLineTitle)
        return Contains(kHiddenOneLineTitles, id);
    if (kind == catalogue::kTwoLineTitle)
        return Contains(kHiddenTwoLineTitles, id);
    return Contains(kHiddenCredits, id);
}

// Builds a new vector on every call; the position lookups below call it each time, so each lookup
// scans the whole table.
std::vector<int> OfferedVideoEffects()
{
    return Offered(static_cast<int>(catalogue::VideoEffectNames.size()), IsHiddenVideoEffect);
}

std::vector<int> OfferedVideoPasses()
{
    return Offered(static_cast<int>(catalogue::VideoPassNames.size()), IsHiddenVideoPass);
}

// Same filtering as Offered, with the row count taken from the kind's name table and the kind's
// hidden list: for two-line titles, 10 rows minus identifier 6.
std::vector<int> OfferedTitleEffects(int kind)
{
    std::vector<int> ids;
    const int count = static_cast<int>(TitleAnimationNames(kind).size());
    for (int id = 0; id < count; ++id)
        if (!IsHiddenTitleEffect(kind, id))
            ids.push_back(id);
    return ids;
}

// Position 0 gives 0; position 4 skips hidden 4 and gives 5; position 19 or more gives -1.
int VideoEffectAtListPosition(int position)
{
    return At(OfferedVideoEffects(), position);
}

int VideoPassAtListPosition(int position)
{
    return At(OfferedVideoPasses(), position);
}

// Inverse of the mapping above: identifier 5 gives position 4, and hidden identifier 8 gives -1.
int ListPositionOfVideoEffect(int id)
{
    return PositionOf(OfferedVideoEffects(), id);
}

// Transitions hidden by IsHiddenVideoPass are skipped, so their positions shift the same way.
int ListPositionOfVideoPass(int id)
{
    return PositionOf(OfferedVideoPasses(), id);
}
