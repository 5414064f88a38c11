/*
 * Edits a TitleEditorLook in place through buttons, radio buttons and a check box, and shows its
 * colours on three swatches. Clicks go to the chooser, which is either the one passed in or a
 * CStandardFontColorChooser the page owns. Accepted values are written straight into the look, and
 * Refresh copies the look back onto the swatches, the check box and the alignment buttons. Refresh
 * runs after each colour or transparency change, at construction and whenever the page is shown,
 * so changes made to the look elsewhere appear on the next show.
 */
#include "editing/FontColorDialog.h"

#include "platform/DefaultFont.h"
#include "platform/DeviceContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

QColor ColourOf(COLORREF c)
{
    // Colours are split with GetRValue, GetGValue and GetBValue, so their byte order follows
    // COLORREF rather than QColor's.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Where each colour dialog starts.
constexpr COLORREF kTextColourStart = 0xFFFFFF;
constexpr COLORREF kBackgroundColourStart = 0xFF0000;

QFrame* MakeSwatch(const QString& name, QWidget* parent)
{
    auto* swatch = new QFrame(parent);
    swatch->setObjectName(name);
    swatch->setFrameShape(QFrame::Box);
    swatch->setFixedSize(40, 20);
    swatch->setAutoFillBackground(true);
    return swatch;
}

void Paint(QFrame* swatch, std::int32_t colour)
{
    QPalette palette = swatch->palette();
    // The stored int32 is reinterpreted as a COLORREF; the frame shows it because
    // autoFillBackground paints the Window role.
    palette.setColor(QPalette::Window, ColourOf(static_cast<COLORREF>(colour)));
    swatch->setPalette(palette);
}

}  // namespace

LOGFONTW TitleEditorLook::DefaultFont()
{
    LOGFONTW lf;
    lf.lfHeight = 22;
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(kDefaultFaceName);
    return lf;
}

LOGFONTW LogFontFromQFont(const QFont& font)
{
    LOGFONTW lf;
    // pixelSize() is -1 for a font sized in points, so the pixel size is then taken from
    // QFontInfo. The max keeps the height at least one pixel, so lfHeight is never zero.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    lf.lfHeight = -std::max(1, pixels);
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(font.family().toStdU16String());
    return lf;
}

bool CStandardFontColorChooser::ChooseFont(LOGFONTW* font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontFromLogFont(*font, true), m_parent);
    if (!ok)
        return false;
    // LogFontFromQFont always sets DEFAULT_CHARSET, so the character set the font had before is
    // copied back.
    const LOGFONTW before = *font;
    *font = LogFontFromQFont(chosen);
    font->lfCharSet = before.lfCharSet;
    return true;
}

bool CStandardFontColorChooser::ChooseColour(COLORREF start, COLORREF* chosen)
{
    const QColor colour = QColorDialog::getColor(ColourOf(start), m_parent);
    // QColorDialog returns an invalid colour on cancel, which leaves *chosen unchanged.
    if (!colour.isValid())
        return false;
    *chosen = RGB(colour.red(), colour.green(), colour.blue());
    return true;
}

// Members are initialised in declaration order, so m_ownChooser exists before m_chooser takes its
// pointer. It is created only when no chooser is passed, and m_chooser is non-null afterwards.
CFontColorDialog::CFontColorDialog(TitleEditorLook* look, IFontColorChooser* chooser, QWidget* parent)
    : QWidget(parent),
      m_look(look),
      m_ownChooser(chooser ? nullptr : std::make_unique<CStandardFontColorChooser>(this)),
      m_chooser(chooser ? chooser : m_ownChooser.get()),
      m_font(new QPushButton(QStringLiteral("Font"), this)),
      m_textColour(new QPushButton(QStringLiteral("Text Color"), this)),
      m_textBackground(new QPushButton(QStringLiteral("Text Background"), this)),
      m_backgroundColour(new QPushButton(QStringLiteral("Color"), this)),
      m_centre(new QRadioButton(QStringLiteral("Center Text"), this)),
      m_left(new QRadioButton(QStringLiteral("Align Text Left"), this)),
      m_right(new QRadioButton(QStringLiteral("Align Text Right"), this)),
      m_transparency(new QCheckBox(QStringLiteral("Transparency"), this)),
      m_backgroundSwatch(MakeSwatch(QStringLiteral("swatch1032"), this)),
      m_textSwatch(MakeSwatch(QStringLiteral("swatch1034"), this)),
      m_textBackSwatch(MakeSwatch(QStringLiteral("swatch1037"), this))
{
    auto* alignments = new QButtonGroup(this);
    // The button ids are the TitleAlignment values, so idClicked hands the value straight to the
    // look.
    alignments->addButton(m_centre, TitleAlignment::Centre);
    alignments->addButton(m_left, TitleAlignment::Left);
    alignments->addButton(m_right, TitleAlignment::Right);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_font, 0, 0);
    grid->addWidget(m_textColour, 1, 0);
    grid->addWidget(m_textSwatch, 1, 1);
    grid->addWidget(m_textBackground, 2, 0);
    grid->addWidget(m_textBackSwatch, 2, 1);
    grid->addWidget(m_transparency, 3, 0, 1, 2);
    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* backgroundRow = new QHBoxLayout(background);
    backgroundRow->addWidget(m_backgroundColour);
    backgroundRow->addWidget(m_backgroundSwatch);
    backgroundRow->addStretch();
    grid->addWidget(background, 4, 0, 1, 2);
    grid->addWidget(m_centre, 0, 2);
    grid->addWidget(m_left, 1, 2);
    grid->addWidget(m_right, 2, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);

    connect(m_font, &QPushButton::clicked, this, [this] {
        // The font dialog edits a copy, so the look keeps its font on cancel. No Refresh follows
        // because nothing on the page shows the font.
        LOGFONTW font = m_look->font;
        if (m_chooser->ChooseFont(&font))
            m_look->font = font;
    });
    // The text colour and background colour dialogs start at fixed colours, while the text
    // background dialog starts at the current value.
    connect(m_textColour, &QPushButton::clicked, this,
            [this] { PickColour(kTextColourStart, &m_look->textColour); });
    connect(m_textBackground, &QPushButton::clicked, this,
            [this] { PickColour(static_cast<COLORREF>(m_look->textBackColour), &m_look->textBackColour); });
    connect(m_backgroundColour, &QPushButton::clicked, this,
            [this] { PickColour(kBackgroundColourStart, &m_look->backgroundColour); });
    connect(alignments, &QButtonGroup::idClicked, this, [this](int id) { m_look->alignment = id; });
    connect(m_transparency, &QCheckBox::clicked, this, [this](bool checked) {
        m_look->transparentText = checked ? 1 : 0;
        // Refresh hides or shows the text background swatch for the new transparency.
        Refresh();
    });
    Refresh();
}

CFontColorDialog::~CFontColorDialog() = default;

void CFontColorDialog::PickColour(COLORREF start, std::int32_t* value)
{
    COLORREF chosen = 0;
    if (!m_chooser->ChooseColour(start, &chosen))
        return;
    *value = static_cast<std::int32_t>(chosen);
    Refresh();
}

void CFontColorDialog::Refresh()
{
    Paint(m_backgroundSwatch, m_look->backgroundColour);
    Paint(m_textSwatch, m_look->textColour);
    Paint(m_textBackSwatch, m_look->textBackColour);
    // The text background shows only when it is not transparent.
    m_textBackSwatch->setVisible(m_look->transparentText == 0);
    m_transparency->setChecked(m_look->transparentText != 0);
    m_centre->setChecked(m_look->alignment == TitleAlignment::Centre);
    m_left->setChecked(m_look->alignment == TitleAlignment::Left);
    m_right->setChecked(m_look->alignment == TitleAlignment::Right);
}

void CFontColorDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
}
