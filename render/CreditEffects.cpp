// The credit animations: a heading and up to six role and name pairs, shown
// as a scrolling stack or one pair per page (a seventh of the clip each).
#include "platform/CpuClones.h"
#include "render/TitleCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Credit animation identifiers as rows of the credits catalogue; 5 has no entry, so Draw leaves
// that row undrawn.
enum Credit {
    kScrollUpStacked = 0,
    kZoomIn = 1,
    kFadeInAndOut = 2,
    kScrollUpSideBySide = 3,
    kMirror = 4,
    kFlyInLeftAndRight = 6,
    kVideoLeft = 7,
    kVideoTop = 8,
};

// The measured height of this one character (ch) sets the line heights of the GDI-font layouts.
const std::u16string kMeasureCharacter = u"\u6D4B";

// StretchBlt of the area `from` of `image` into `to`, which shares its
// top-left corner and is no larger, nearest pixel: column i of `to` takes
// column trunc(i * from width / to width), rows alike. Every pixel reads one
// at or after itself, so walking forwards can work in place.
// Row `from` gathered by `columns` (counted from the row's first column),
// from a copy of the row: the rows are one and the same when the picture
// shrinks sideways only. Columns one or two apart, as a sideways halving has,
// are walked at that stride, which the vectoriser handles well.
OXV_AVX2_CLONES
void GatherRow(const QRgb* __restrict from, QRgb* __restrict to, const int* __restrict columns, int count, int stride)
{
    // stride is the regular step between rebased columns, or 0 when they are irregular; 1 is a
    // straight copy.
    if (stride == 1) {
        std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(QRgb));
    } else if (stride == 2) {
        for (int i = 0; i < count; ++i)
            to[i] = from[2 * i];
    } else {
        for (int i = 0; i < count; ++i)
            to[i] = from[columns[i]];
    }
}

void ShrinkInPlace(QImage& image, const RECT& from, const RECT& to)
{
    const RECT bounds{0, 0, image.width(), image.height()};
    if (to.IsEmpty() || from.IsEmpty() || to.left != from.left || to.top != from.top || !Intersects(to, bounds))
        return;
    const int w = to.Width(), h = to.Height();
    const int right = std::min(to.right, image.width()), bottom = std::min(to.bottom, image.height());
    std::vector<int> columns;
    // One source column per visible target column, clamped to the last image column: 640 wide
    // shrunk into 320 gives 0, 2, 4, …
    for (int x = std::max(0, to.left); x < right; ++x)
        columns.push_back(std::min(from.left + static_cast<int>(static_cast<long long>(x - to.left) * from.Width() / w),
                                   image.width() - 1));
    if (columns.empty())
        return;
    // Counted from the first source column, which a copy of the row starts at.
    const int first = columns.front(), count = static_cast<int>(columns.size());
    for (int& column : columns)
        column -= first;
    // Read from the second column and checked against every column; any mismatch sets it to 0, the
    // general lookup. A single column counts as stride 1.
    int stride = count > 1 ? columns[1] : 1;
    for (int i = 0; i < count && stride > 0; ++i)
        if (columns[static_cast<std::size_t>(i)] != i * stride)
            stride = 0;
    const int span = columns.back() + 1;
    thread_local std::vector<QRgb> row;
    row.resize(static_cast<std::size_t>(span));
    for (int y = std::max(0, to.top); y < bottom; ++y) {
        // Rows map like columns: target row y reads from.top + (y − to.top) · from height / to
        // height, clamped to the last row.
        const int sourceRow = std::min(from.top + static_cast<int>(static_cast<long long>(y - to.top) * from.Height() / h),
                                       image.height() - 1);
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(sourceRow)) + first;
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y)) + std::max(0, to.left);
        // Copying first also keeps GatherRow's __restrict promise, since source and target may be
        // the same scanline.
        std::memcpy(row.data(), source, static_cast<std::size_t>(span) * sizeof(QRgb));
        GatherRow(row.data(), target, columns.data(), count, stride);
    }
}

class Credits {
public:
    // Members initialise in declaration order and W and H read tr, so tr must stay declared before
    // them; page is this frame's credit page from f out of F.
    Credits(TitleCanvas& canvas, const std::u16string& text)
        : c(canvas), items(SplitCreditItems(text)), tr(canvas.textRect), W(tr.Width()), H(tr.Height()),
          ch(MeasureGdiText(canvas.GdiFont(), kMeasureCharacter).cy), page(CreditPageAt(canvas.f, canvas.F))
    {
    }

    void Draw(int animation);

private:
    // Out-of-range indices give an empty string, so layouts that walk all six pairs draw nothing
    // for absent ones.
    std::u16string Item(int i) const { return i >= 0 && i < static_cast<int>(items.size()) ? items[i] : u""; }
    // The role and the name of the current page: the heading alone on page 0.
    std::u16string Role() const { return page.index > 0 ? Item(2 * page.index - 1) : u""; }
    // Page 0 gives the heading (item 0); page k gives role 2k−1 and name 2k, so page 2 shows items
    // 3 and 4.
    std::u16string Name() const { return Item(2 * page.index); }
    unsigned Single() const { return c.format | dt::kSingleLine; }

    void ScrollUpStacked() const;
    void ZoomIn() const;
    void FadeInAndOut(int alpha) const;
    void ScrollUpSideBySide() const;
    void FromBothSides(bool mirror) const;
    void Video(bool left) const;
    void ScrollPairs(const RECT& panel, int minimumTop) const;

    TitleCanvas& c;
    std::vector<std::u16string> items;
    RECT tr;
    int W;
    int H;
    int ch;
    CreditPage page;
};

void Credits::Draw(int animation)
{
    if (items.empty())
        return;
    // The speeds below divide by F, so they are reached only with F positive.
    if (c.F <= 0) {
        FadeInAndOut(255);  // the heading at rest
        return;
    }
    // Pages run in thirds (in, hold, out), 10 frames each for length 30; below 3 frames, the paged
    // layouts fall back to a still page at full opacity.
    const int pageThird = page.length / 3;
    switch (animation) {
    case kScrollUpStacked:
        ScrollUpStacked();
        break;
    case kScrollUpSideBySide:
        ScrollUpSideBySide();
        break;
    case kZoomIn:
        if (page.length <= 0)
            FadeInAndOut(255);
        else
            ZoomIn();
        break;
    case kFadeInAndOut:
        FadeInAndOut(pageThird > 0 ? InHoldOutAlpha(page.frame, pageThird) : 255);
        break;
    case kMirror:
    case kFlyInLeftAndRight:
        if (pageThird <= 0)
            FadeInAndOut(255);
        else
            FromBothSides(animation == kMirror);
        break;
    case kVideoLeft:
    case kVideoTop:
        if (page.length <= 0)
            FadeInAndOut(255);
        else
            Video(animation == kVideoLeft);
        break;
    default:
        break;
    }
}

void Credits::ScrollUpStacked() const
{
    // The stack rises seven text heights over the clip, heading plus six pairs: H 480 and F 700
    // give 4.8 pixels a frame.
    const double speed = 7.0 * H / c.F;
    int base = static_cast<int>(tr.top - c.f * speed);
    // Offset that centres a block of 2·ch + 20, the heading or one pair, within one screen.
    const int mid = static_cast<int>((H - 2 * ch - 20) / 2.0);
    const QFont large = c.GdiFont(c.lfHeight() + 3), roleFont = c.GdiFont();
    const int left = tr.left + 10, right = tr.right - 10;
    c.Text(Item(0), {left, base + mid, right, base + mid + 2 * ch + 20}, Single(), large);
    // Pairs start one screen below the heading and sit a screen apart from each other.
    base += H;
    for (int j = 1; j <= 11; j += 2) {
        const int roleTop = ((j - 1) / 2) * H + base + mid;
        const RECT role{left, roleTop, right, roleTop + ch + 5};
        c.Text(Item(j), role, Single(), roleFont);
        c.Text(Item(j + 1), {left, role.bottom + 5, right, role.bottom + 5 + ch + 15}, Single(), large);
    }
    c.BlackBars();
}

void Credits::ZoomIn() const
{
    // The scale counts down from the page length toward 1 as the page plays: length 10 at frame 3
    // draws 7 times larger, never below 1.
    const int z = std::max(1, page.length - page.frame);
    c.painter.setTransform(QTransform::fromScale(z, z));
    const int roleTop = tr.top + static_cast<int>((H - (ch * z + 20)) / 2.0);
    const RECT role{tr.left, roleTop, tr.right, roleTop + z * (ch + 5)};
    const int nameTop = role.bottom + 5 * z;
    const RECT name{tr.left, nameTop, tr.right, nameTop + z * ch + 10};
    const QFont font = c.GdiFont();
    // Rectangles are laid out in device pixels and divided by z, as the painter multiplies them
    // back; integer division may drop up to z−1 pixels.
    auto logical = [z](const RECT& r) { return RECT{r.left / z, r.top / z, r.right / z, r.bottom / z}; };
    c.Text(Role(), logical(role), Single(), font);
    c.Text(Name(), logical(name), Single(), font);
    c.painter.resetTransform();
    c.BlackBars();
}

void Credits::FadeInAndOut(int alpha) const
{
    const QFont roleFont = c.PlusFont(), nameFont = c.PlusFont(c.lfHeight() + 5);
    const std::u16string role = Role(), name = Name();
    // An empty role takes no height, so the heading page centres the name alone, with the 10-pixel
    // gap still counted.
    const double rh = role.empty() ? 0 : MeasureString(roleFont, role).height();
    const double nh = MeasureString(nameFont, name).height();
    const double top = tr.top + (H - (rh + 10 + nh)) / 2;
    double x = tr.left + 10;
    // The format is compared for equality, so centre or right combined with other flags is
    // anchored left, 10 pixels in.
    if (c.format == dt::kCenter)
        x = tr.left + W / 2.0;
    else if (c.format == dt::kRight)
        x = tr.right - 10;
    c.Plus(role, QPointF(x, top), roleFont, alpha, c.PlusAlignment());
    c.Plus(name, QPointF(x, top + rh + 10), nameFont, alpha, c.PlusAlignment());
}

void Credits::ScrollUpSideBySide() const
{
    // Rises three heights over the clip; the fill covers those heights from base, and the heading
    // starts one height down, entering from below.
    const double speed = 3.0 * H / c.F;
    const int base = static_cast<int>(tr.top - c.f * speed);
    c.painter.fillRect(QRect(tr.left, base, W, 3 * H), ToQColor(c.look.backgroundColour));
    const double centre = tr.left + W / 2.0;
    const QFont headingFont = c.PlusFont(c.lfHeight() + 5), rowFont = c.PlusFont(c.lfHeight() - 3);
    double y = base + H;
    c.Plus(Item(0), QPointF(centre, y), headingFont, 255, StringAlignment::Center);
    y += MeasureString(headingFont, Item(0)).height();
    for (int j = 1; j <= 11; j += 2) {
        const std::u16string row = Item(j) + u"      " + Item(j + 1);
        y += 10;
        c.Plus(row, QPointF(centre, y), rowFont, 255, StringAlignment::Center);
        y += MeasureString(rowFont, row).height();
    }
    c.BlackBars();
}

void Credits::FromBothSides(bool mirror) const
{
    const QFont roleFont = c.PlusFont(), nameFont = c.PlusFont(c.lfHeight() + 5);
    const std::u16string role = Role(), name = Name();
    const QSizeF roleBox = MeasureString(roleFont, role), nameBox = MeasureString(nameFont, name);
    // Lines start m from the anchor and reach it after the first third, moving v pixels a frame.
    const float m = static_cast<float>(W + roleBox.width() - 10);
    const int third = page.length / 3;
    const float v = m / third;
    double anchor = 10;
    if (c.format == dt::kCenter)
        anchor = W / 2.0;
    else if (c.format == dt::kRight)
        anchor = W - 10;
    const double x = tr.left + anchor;
    const double hy = (H - roleBox.height() - nameBox.height()) / 2;
    const double roleY = tr.top + hy, nameY = tr.top + roleBox.height() + hy + 10;
    const StringAlignment alignment = c.PlusAlignment();
    const int g = page.frame;
    auto both = [&](double roleX, double nameX, int alpha) {
        c.Plus(role, QPointF(roleX, roleY), roleFont, alpha, alignment);
        c.Plus(name, QPointF(nameX, nameY), nameFont, alpha, alignment);
    };
    if (g > third && g <= 2 * third) {
        both(x, x, 255);
    } else if (g <= third) {
        // First third: mirror brings half-transparent copies of both lines in from both sides;
        // otherwise role from left, name from right. At third 10, frame 5, each is m/2 away.
        if (mirror) {
            both(x - m + g * v, x - m + g * v, 125);
            both(x + m - g * v, x + m - g * v, 125);
        } else {
            both(x - m + g * v, x + m - g * v, 255);
        }
    } else {
        // Last third: the lines part by d, mirror copies both ways, otherwise role leftwards and
        // name rightwards.
        const double d = (g - 2 * third) * v;
        if (mirror) {
            both(x - d, x - d, 125);
            both(x + d, x + d, 125);
        } else {
            both(x - d, x + d, 255);
        }
    }
}

void Credits::Video(bool left) const
{
    RECT video = tr, panel = tr;
    if (left) {
        // Page 0 slides the split from the right edge by f·(W/2)/length, reaching the middle when
        // f equals page.length; later pages keep it there.
        const int split = page.index == 0 ? static_cast<int>(tr.right - c.f * (static_cast<double>(W / 2) / page.length))
                                          : tr.right - W / 2;
        video.right = split;
        panel.left = split;
    } else {
        const int split = page.index == 0 ? static_cast<int>(tr.bottom - c.f * (static_cast<double>(H / 2) / page.length))
                                          : tr.bottom - H / 2;
        video.bottom = split;
        panel.top = split;
    }
    // The incoming frame's text rectangle, shrunk into the video rectangle.
    ShrinkInPlace(c.image, tr, video);
    c.painter.fillRect(QRect(panel.left, panel.top, panel.Width(), panel.Height()), Qt::black);
    if (page.index > 0) {
        // Left panels draw every row; top panels draw only rows whose top is below the panel's top
        // edge, keeping text off the video.
        ScrollPairs(panel, left ? std::numeric_limits<int>::min() : panel.top);
        c.BlackBars();
    }
    // The heading band, on every page.
    const RECT band{tr.left, tr.top + 10, static_cast<int>(tr.right - W / 3.0), tr.top + 10 + ch + 20};
    // Red band across the left two thirds, drawn last so the right-aligned heading sits over the
    // video and pairs.
    c.painter.fillRect(QRect(band.left, band.top, band.Width(), band.Height()), ToQColor(RGB(255, 0, 0)));
    c.Text(Item(0), band, dt::kRight | dt::kVCenter | dt::kSingleLine, c.GdiFont());
}

void Credits::ScrollPairs(const RECT& panel, int minimumTop) const
{
    const float speed = 4.0f * H / c.F;
    // The pairs rise four heights over the clip from one height below the text rectangle's top,
    // each pair 4·ch below the previous.
    const int base = static_cast<int>(tr.top - c.f * speed) + H;
    const QFont roleFont = c.GdiFont(), nameFont = c.GdiFont(c.lfHeight() + 3);
    const int nameHeight = MeasureGdiText(nameFont, kMeasureCharacter).cy;
    for (int j = 1; j <= 11; j += 2) {
        const int roleTop = base + ((j - 1) / 2) * 4 * ch;
        const RECT role{panel.left + 10, roleTop, panel.right - 10, roleTop + ch + 5};
        const RECT name{role.left, role.bottom + 5, role.right, role.bottom + 5 + nameHeight + 10};
        if (role.top > minimumTop)
            c.Text(Item(j), role, Single(), roleFont);
        if (name.top > minimumTop)
            c.Text(Item(j + 1), name, Single(), nameFont);
    }
}

}  // namespace

// Each call builds a Credits for one frame and discards it; nothing carries over between frames.
void DrawCredits(TitleCanvas& canvas, const std::u16string& text, int animation)
{
    Credits(canvas, text).Draw(animation);
}
