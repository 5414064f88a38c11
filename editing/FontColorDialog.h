#pragma once
// The font and colour page of the titles editor. It edits the editor's
// TitleEditorLook in place: the font, the text colour, the text background, whether
// the text background is transparent, the background colour and the
// alignment. The standard font and colour dialogs are reached through
// IFontColorChooser so tests answer them without a modal loop.
#include "platform/WinTypes.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;

// Title alignment values.
namespace TitleAlignment {
constexpr std::int32_t Left = 1;
constexpr std::int32_t Centre = 2;
constexpr std::int32_t Right = 3;
}  // namespace TitleAlignment

// The font and the five settings of a title, in the order TitleAttributes
// keeps them, with the editor's defaults.
struct TitleEditorLook {
    LOGFONTW font = DefaultFont();
    std::int32_t textColour = 0xFFFFFF;      // white
    std::int32_t textBackColour = 0x0000FF;  // red
    std::int32_t transparentText = 1;
    std::int32_t backgroundColour = 0x0000FF;  // red
    std::int32_t alignment = TitleAlignment::Centre;

    static LOGFONTW DefaultFont();
};

class IFontColorChooser {
public:
    virtual ~IFontColorChooser() = default;
    // The standard font dialog starting at `font`; true (and `font` replaced)
    // on OK.
    virtual bool ChooseFont(LOGFONTW* font) = 0;
    // The standard colour dialog starting at `start`; true with the colour on OK.
    virtual bool ChooseColour(COLORREF start, COLORREF* chosen) = 0;
};

// The toolkit's own font and colour dialogs.
class CStandardFontColorChooser : public IFontColorChooser {
public:
    explicit CStandardFontColorChooser(QWidget* parent) : m_parent(parent) {}
    bool ChooseFont(LOGFONTW* font) override;
    bool ChooseColour(COLORREF start, COLORREF* chosen) override;

private:
    QWidget* m_parent;
};

// QFont -> LOGFONTW for a font the user chose: the character height in
// pixels (negative), weight, italic, underline, strike-out and face.
LOGFONTW LogFontFromQFont(const QFont& font);

class CFontColorDialog : public QWidget {
    Q_OBJECT
public:
    // `look` is the editor's and outlives the page; with no chooser the
    // toolkit's dialogs are used.
    CFontColorDialog(TitleEditorLook* look, IFontColorChooser* chooser, QWidget* parent = nullptr);
    ~CFontColorDialog() override;

    // Shows the values after someone else changed them (a title loaded for
    // editing).
    void Refresh();

    QPushButton* FontButton() const { return m_font; }
    QPushButton* TextColourButton() const { return m_textColour; }
    QPushButton* TextBackgroundButton() const { return m_textBackground; }
    QPushButton* BackgroundColourButton() const { return m_backgroundColour; }
    QRadioButton* CentreButton() const { return m_centre; }
    QRadioButton* LeftButton() const { return m_left; }
    QRadioButton* RightButton() const { return m_right; }
    QCheckBox* TransparencyBox() const { return m_transparency; }
    QFrame* BackgroundSwatch() const { return m_backgroundSwatch; }
    QFrame* TextSwatch() const { return m_textSwatch; }
    QFrame* TextBackSwatch() const { return m_textBackSwatch; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PickColour(COLORREF start, std::int32_t* value);

    TitleEditorLook* m_look;
    std::unique_ptr<IFontColorChooser> m_ownChooser;
    IFontColorChooser* m_chooser;
    QPushButton* m_font;
    QPushButton* m_textColour;
    QPushButton* m_textBackground;
    QPushButton* m_backgroundColour;
    QRadioButton* m_centre;
    QRadioButton* m_left;
    QRadioButton* m_right;
    QCheckBox* m_transparency;
    QFrame* m_backgroundSwatch;
    QFrame* m_textSwatch;
    QFrame* m_textBackSwatch;
};
