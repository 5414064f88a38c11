#pragma once
// Line breaking, block layout, phases and fade alphas shared by every title
// and credit animation. Everything is a function of the frame number and the
// frame count: nothing survives from one frame to the next.
#include "platform/WinTypes.h"

#include <QFont>
#include <QTransform>

#include <cstdint>
#include <string>
#include <vector>

// A title text broken into lines of at most half the text rectangle's width.
struct TitleLines {
    std::u16string text;               // the text with "\n" between the lines
    std::vector<std::u16string> lines;
    int totalWidth = 0;   // T: the whole text measured on one line
    int lineHeight = 0;   // lh
    int halfWidth = 0;    // halfW: the width of the line rectangle
};

// Measures the text with the title font `logFont` at `height` and breaks it
// into lines that each fit half of textRect's width, drawn with GDI text and
// with antialiased text alike: at the last space that fits, or at the last
// character that fits when the line has no space. The space at a break
// belongs to neither line. Every title kind breaks its lines here.
TitleLines SplitTitleLines(const LOGFONTW& logFont, int height, const std::u16string& text, const RECT& textRect);

// The block of lines centred in textRect (x is not offset by textRect's left).
struct TitleBlock {
    int pitch = 0;  // lh + 5
    int count = 0;  // n: lines that fit
    int x = 0;
    int y = 0;
    int yLast = 0;
    RECT Line(int i, int width, int height) const { return {x, y + i * pitch, x + width, y + i * pitch + height}; }
};

TitleBlock LayOutTitleBlock(int lineCount, int lineHeight, int halfWidth, const RECT& textRect);

// Phase lengths: halves, thirds and fifths of the frame count.
constexpr int HalfPhase(int frameCount) { return frameCount / 2; }
constexpr int ThirdPhase(int frameCount) { return frameCount / 3; }
constexpr int FifthPhase(int frameCount) { return frameCount / 5; }

// Low byte of trunc(g·255/p) and of trunc(255 - g·255/p); 255 when p is 0.
std::uint8_t FadeInAlpha(int g, int p);
std::uint8_t FadeOutAlpha(int g, int p);
// The alpha of a three-phase fade: in over the first third, full, out over the last.
std::uint8_t InHoldOutAlpha(int f, int t);

// Rotation by `degrees` about (cx, cy), as the world transform of a GDI
// advanced graphics mode (pi taken as 3.1415926).
QTransform RotationAbout(double degrees, double cx, double cy);
constexpr double kTitlePi = 3.1415926;

// Two-line text: the parts before and after the first "][".
struct TwoLineText {
    std::u16string first;
    std::u16string second;
};
TwoLineText SplitTwoLineText(const std::u16string& text);

// Credit items: every piece closed by "][", at most 13 (the heading and six
// role and name pairs); a text without "][" has none.
constexpr int kMaxCreditItems = 13;
std::vector<std::u16string> SplitCreditItems(const std::u16string& text);

// Credit pages: one seventh of the clip each.
struct CreditPage {
    int length = 0;  // s
    int index = 0;   // p
    int frame = 0;   // g: the frame within the page
};
CreditPage CreditPageAt(int frameNo, int frameCount);
