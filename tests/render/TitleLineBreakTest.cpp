// Line breaking of titles: every line fits the rectangle it is drawn into,
// the lines give back the text, and breaks fall at spaces (or, without a
// space, at the last character that fits), as few as possible.
#include "tests/render/TitleTestSupport.h"

#include "platform/DeviceContext.h"
#include "platform/TextDrawing.h"
#include "render/SubtitleEffect.h"
#include "render/TitleLayout.h"
#include "tests/support/TestEnvironment.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace titletest;

struct Text {
    const char* name;
    std::u16string text;
};

const std::vector<Text>& Texts()
{
    static const std::vector<Text> texts = {
        {"short Latin", u"Hello"},
        {"long Latin", u"Summer by the lake, the whole family together, with grandmother, the dog and a boat"},
        {"one very long word", u"Pneumonoultramicroscopicsilicovolcanoconiosiswithanevenlongerending"},
        {"a long word among short ones", u"A Pneumonoultramicroscopicsilicovolcanoconiosis story of a lake"},
        {"Chinese without spaces", u"\u590f\u5929\u5728\u6e56\u8fb9\u5168\u5bb6\u4eba\u4e00\u8d77\u5ea6\u8fc7"
                                   u"\u4e86\u7f8e\u597d\u7684\u65f6\u5149\u6211\u4eec\u5212\u8239\u9493\u9c7c"
                                   u"\u770b\u65e5\u843d"},
        {"Japanese without spaces", u"\u590f\u306e\u6e56\u3067\u5bb6\u65cf\u307f\u3093\u306a\u3068\u904e\u3054"
                                    u"\u3057\u305f\u697d\u3057\u3044\u4e00\u65e5\u306e\u601d\u3044\u51fa"},
        {"mixed", u"Summer \u590f\u5929\u5728\u6e56\u8fb9 with \u5168\u5bb6\u4eba\u4e00\u8d77\u5ea6\u8fc7\u4e86"
                  u"\u7f8e\u597d\u7684\u65f6\u5149 and the dog"},
        {"characters beyond the basic plane", u"Family \U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                              u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                              u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
    };
    return texts;
}

struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{640, 480}, {320, 240}};

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\u3000';
}

// A line's width as the renderer may draw it: the wider of GDI text and
// antialiased text in the title font at `height`.
int Width(int height, const std::u16string& text)
{
    const LOGFONTW lf = Look().font;
    const double antialiased = MeasureString(FontWithHeight(lf, height, true), text).width();
    return std::max(MeasureGdiText(FontWithHeight(lf, height, false), text).cx,
                    static_cast<int>(std::ceil(antialiased)));
}

// The characters of `text` from `at` on, one user-perceived character
// (a surrogate pair counted as one).
std::u16string NextCharacter(const std::u16string& text, std::size_t at)
{
    const bool pair = at + 1 < text.size() && QChar::isHighSurrogate(text[at]) && QChar::isLowSurrogate(text[at + 1]);
    return text.substr(at, pair ? 2 : 1);
}

// Checks the lines of `text` broken for the title font at `height` into
// lines of `halfW`: each fits, none is empty, the lines with one space or
// nothing between them give back the text, a break is at a space when the
// line has one, and no break could have come later.
void CheckLines(const TitleLines& lines, const std::u16string& text, int height, int halfW, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(lines.halfWidth, halfW);
    if (text.empty()) {
        EXPECT_TRUE(lines.lines.empty());
        EXPECT_TRUE(lines.text.empty());
        return;
    }
    ASSERT_FALSE(lines.lines.empty());
    std::u16string joined;
    std::size_t at = 0;  // where line i starts in text
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        const std::u16string& line = lines.lines[i];
        SCOPED_TRACE("line " + std::to_string(i));
        ASSERT_FALSE(line.empty());
        EXPECT_LE(Width(height, line), halfW);
        ASSERT_EQ(text.compare(at, line.size(), line), 0) << "the line is not the text's next piece";
        at += line.size();
        if (i > 0)
            joined += u'\n';
        joined += line;
        if (i + 1 == lines.lines.size())
            break;
        ASSERT_LT(at, text.size());
        const bool atSpace = IsSpace(text[at]);
        if (atSpace) {
            // The next word (up to its first space) did not fit after the space.
            const std::u16string rest = text.substr(at + 1);
            const std::u16string word = rest.substr(0, std::min(rest.find(u' '), rest.size()));
            EXPECT_GT(Width(height, line + u" " + word), halfW) << "the next word fitted on this line";
            ++at;
        } else {
            // Broken inside a run without spaces: only when nothing more fitted.
            for (char16_t c : line)
                EXPECT_FALSE(IsSpace(c)) << "broken inside a word although the line has a space";
            EXPECT_GT(Width(height, line + NextCharacter(text, at)), halfW) << "the next character fitted";
            EXPECT_FALSE(QChar::isLowSurrogate(text[at])) << "a character cut in two";
        }
    }
    EXPECT_EQ(at, text.size()) << "characters left out";
    EXPECT_EQ(lines.text, joined);
}

TEST(TitleLineBreaking, EveryLineFitsAndTheLinesGiveBackTheText)
{
    // The title font, the smaller second part of two-line titles, and a
    // height given as a character height (negative).
    for (const Size size : kSizes) {
        const RECT textRect{0, 0, size.width, size.height};
        for (const int height : {22, 19, -30}) {
            for (const Text& t : Texts()) {
                const std::string what = std::string(t.name) + " at " + std::to_string(size.width) + "x" +
                                         std::to_string(size.height) + ", font height " + std::to_string(height);
                CheckLines(SplitTitleLines(Look().font, height, t.text, textRect), t.text, height, size.width / 2,
                           what);
            }
        }
    }
}

TEST(TitleLineBreaking, LatinTextBreaksOnlyAtSpaces)
{
    const std::u16string text = Texts()[1].text;
    for (const Size size : kSizes) {
        const TitleLines lines = SplitTitleLines(Look().font, 22, text, {0, 0, size.width, size.height});
        ASSERT_GT(lines.lines.size(), 1u);
        std::u16string rejoined;
        for (const std::u16string& line : lines.lines)
            rejoined += (rejoined.empty() ? u"" : u" ") + line;
        EXPECT_EQ(rejoined, text) << size.width;
        for (const std::u16string& line : lines.lines)
            EXPECT_TRUE(line.front() != u' ' && line.back() != u' ') << size.width;
    }
}

TEST(TitleLineBreaking, TextOfExactlyOneLineStaysWhole)
{
    // The longest run of words that fits is one line; one more word makes
    // two, broken at the space before it.
    const std::u16string words = Texts()[1].text;
    for (const Size size : kSizes) {
        const RECT textRect{0, 0, size.width, size.height};
        std::size_t end = words.find(u' ');
        while (words.find(u' ', end + 1) != std::u16string::npos &&
               Width(22, words.substr(0, words.find(u' ', end + 1))) <= size.width / 2)
            end = words.find(u' ', end + 1);
        const std::u16string one = words.substr(0, end);
        ASSERT_LE(Width(22, one), size.width / 2);
        const TitleLines single = SplitTitleLines(Look().font, 22, one, textRect);
        ASSERT_EQ(single.lines.size(), 1u) << size.width;
        EXPECT_EQ(single.text, one);

        const std::size_t nextEnd = words.find(u' ', end + 1);
        const std::u16string two = words.substr(0, nextEnd);
        const TitleLines broken = SplitTitleLines(Look().font, 22, two, textRect);
        ASSERT_EQ(broken.lines.size(), 2u) << size.width;
        EXPECT_EQ(broken.lines[0], one);
        EXPECT_EQ(broken.text, one + u"\n" + words.substr(end + 1, nextEnd - end - 1));
    }
}

TEST(TitleLineBreaking, BothPartsOfTwoLineTitlesFit)
{
    const TitleLook look = Look();
    for (const Size size : kSizes) {
        const RECT textRect{0, 0, size.width, size.height};
        for (const Text& t : Texts()) {
            const TwoLineText parts = SplitTwoLineText(u"Holiday " + t.text + u"][" + t.text + u" at the lake");
            const int first = look.font.lfHeight, second = look.font.lfHeight - 3;
            CheckLines(SplitTitleLines(look.font, first, parts.first, textRect), parts.first, first, size.width / 2,
                       std::string("first part, ") + t.name);
            CheckLines(SplitTitleLines(look.font, second, parts.second, textRect), parts.second, second,
                       size.width / 2, std::string("second part, ") + t.name);
        }
    }
}

TEST(TitleLineBreaking, EmptySecondPartOfATwoLineTitleHasNoLines)
{
    // A first part of several lines and nothing after the separator: drawn
    // as if there were no separator.
    const std::u16string first = u"Summer by the lake, the whole family together";
    const RECT textRect{0, 0, 320, 240};
    EXPECT_TRUE(SplitTitleLines(Look().font, 19, SplitTwoLineText(first + u"][").second, textRect).lines.empty());
    ASSERT_GT(SplitTitleLines(Look().font, 22, first, textRect).lines.size(), 1u);
    const QImage base = Black(320, 240);
    for (int animation : {0, 1, 2, 3, 4, 5, 7, 9}) {
        const QImage frame = Render(base, first + u"][", textRect, 2, animation, 18, 36);
        EXPECT_GT(ChangedPixels(frame, base, textRect), 0) << "animation " << animation;
        EXPECT_EQ(frame, Render(base, first, textRect, 2, animation, 18, 36)) << "animation " << animation;
    }
}

// A one-line title frame is exactly its lines drawn without a clip at their
// places: the rectangles the renderer clips to cut nothing off.
TEST(TitleLineBreaking, OneLineTitlesLoseNoPixelToTheLineRectangles)
{
    for (const Size size : kSizes) {
        const RECT textRect{0, 0, size.width, size.height};
        for (const int alignment : {1, 2, 3}) {
            const TitleLook look = Look(22, alignment);
            const QFont font = FontWithHeight(look.font, look.font.lfHeight, false);
            for (const Text& t : Texts()) {
                const std::string what = std::string(t.name) + " at " + std::to_string(size.width) +
                                         ", alignment " + std::to_string(alignment);
                const QImage base = Black(size.width, size.height);
                const QImage frame = Render(base, t.text, textRect, 1, 0, 0, 36, look);

                const TitleLines lines = SplitTitleLines(look.font, look.font.lfHeight, t.text, textRect);
                const TitleBlock block = LayOutTitleBlock(static_cast<int>(lines.lines.size()), lines.lineHeight,
                                                          lines.halfWidth, textRect);
                QImage unclipped = base.copy();
                {
                    QPainter painter(&unclipped);
                    const GdiTextStyle style{font, look.textColour, look.textBackColour, false};
                    for (int i = 0; i < block.count; ++i)
                        DrawTextInRect(painter, lines.lines[i], block.Line(i, lines.halfWidth, lines.lineHeight),
                                       TitleAlignmentFormat(alignment) | dt::kNoClip, style);
                }
                EXPECT_GT(ChangedPixels(frame, base, textRect), 0) << what;
                EXPECT_EQ(frame, unclipped)
                    << what << ": " << testenv::SaveForInspection(frame, "clipped-title-line");

                // The typewriter counts the characters of the broken text,
                // its line breaks included, and draws them as one block.
                const int length = static_cast<int>(lines.text.size());
                for (const int f : {12, 36}) {
                    const QImage typed = Render(base, t.text, textRect, 1, 2, f, 36, look);
                    QImage expected = base.copy();
                    {
                        QPainter painter(&expected);
                        const RECT r{block.x, block.y, block.x + lines.halfWidth, block.y + block.count * block.pitch};
                        DrawTextInRect(painter, lines.text.substr(0, f * length / 36), r,
                                       TitleAlignmentFormat(alignment) | dt::kNoClip,
                                       {font, look.textColour, look.textBackColour, false});
                    }
                    EXPECT_EQ(typed, expected)
                        << what << ", typewriter frame " << f << ": "
                        << testenv::SaveForInspection(typed, "clipped-typewriter");
                }
            }
        }
    }
}

}  // namespace
