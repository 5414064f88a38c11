/*
 * Drives the title and credits editor through its real widgets, with fakes that record each Add or
 * Modify sent to the target, each title sent to the preview and where each colour dialog starts.
 * Tests open the editor for a placement, type and pick with keyboard and mouse, then check the
 * attributes handed on: the animation name in firstText, the lines joined with "][" in secondText,
 * the duration and the look. Free-standing tests cover joining and splitting credits, CollectTitle
 * and LogFontFromQFont. A second fixture clicks the links of the placement page and checks the
 * signals they emit.
 */
#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "render/Catalogues.h"
#include "tests/editing/BrowserTestFakes.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Texts of the combo's items in index order.
std::vector<std::string> ComboEntries(const QComboBox* box)
{
    std::vector<std::string> entries;
    for (int i = 0; i < box->count(); ++i)
        entries.push_back(box->itemText(i).toStdString());
    return entries;
}

// First-column texts of the top-level rows, the animation names as the list shows them.
std::vector<std::string> ListNames(const QTreeWidget* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names.push_back(list->topLevelItem(i)->text(0).toStdString());
    return names;
}

// The names the list should show for a kind: each offered id indexes that kind's name table, so
// ids OfferedTitleEffects leaves out never appear.
std::vector<std::string> OfferedNames(int kind)
{
    std::vector<std::string> names;
    for (const int id : OfferedTitleEffects(kind))
        names.push_back(TitleAnimationNames(kind)[static_cast<std::size_t>(id)]);
    return names;
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Focus comes first so the key clicks go where a user's typing would; each character arrives as
// its own key press, so per-change handlers run after every letter.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// isHidden reflects only the widget's own hide state, so a widget on a page counts as shown even
// while the editor around it is hidden.
bool Shown(const QWidget* w)
{
    return !w->isHidden();
}

// Answers the font and colour dialogs with prepared values and records where
// each colour dialog started.
class FakeChooser : public IFontColorChooser {
public:
    // Zeroed unless a test fills it; copied out only when ok is true.
    LOGFONTW font{};
    COLORREF colour = 0x123456;
    // False answers both dialogs as cancelled and leaves the outputs untouched.
    bool ok = true;
    // Start colour of every colour dialog, cancelled ones included.
    std::vector<COLORREF> starts;

    bool ChooseFont(LOGFONTW* f) override
    {
        if (ok)
            *f = font;
        return ok;
    }
    bool ChooseColour(COLORREF start, COLORREF* chosen) override
    {
        starts.push_back(start);
        if (ok)
            *chosen = colour;
        return ok;
    }
};

class TitleEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listener is attached before the editor shows so every later mode change is recorded.
        area.SetListener(&listener);
        editor.resize(560, 420);
        editor.show();
        // Waiting for exposure makes sure the window is mapped before tests click into it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void SelectKind(const QString& kind)
    {
        // The combo box changes with the arrow keys as a user would.
        QComboBox* box = editor.KindBox();
        // The kind box is only shown with the animation page, so that page is opened first; a kind
        // not in the box fails the assertion, which ends only this helper.
        Click(editor.AnimationButton());
        box->setFocus();
        const int target = box->findText(kind);
        ASSERT_GE(target, 0);
        while (box->currentIndex() < target)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > target)
            QTest::keyClick(box, Qt::Key_Up);
    }

    // The row is scrolled into view first so its visual rectangle lies inside the viewport and the
    // click reaches it; a name not in the list fails the test.
    void ClickAnimation(const std::string& name)
    {
        QTreeWidget* list = editor.AnimationList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0).toStdString() == name) {
                list->scrollToItem(list->topLevelItem(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->topLevelItem(i)).center());
                return;
            }
        }
        FAIL() << "no row " << name;
    }

    void Inspect(const std::string& name)
    {
        // Screenshots are saved only when the test has already failed or OXV_TEST_OUTPUT is set.
        if (::testing::Test::HasFailure() || std::getenv("OXV_TEST_OUTPUT"))
            testenv::SaveForInspection(editor.grab().toImage(), name);
    }

    FakeTitleTarget target;
    FakePreview preview;
    FakeActiveAreaListener listener;
    CActiveArea area;
    FakeChooser chooser;
    CCreateHeadTail editor{&target, &preview, &area, &chooser};
};

TEST_F(TitleEditorTest, StartsWithTheDefaults)
{
    // Colours are COLORREF values, red in the low byte, so 0x0000FF is red; alignment 2 is centre,
    // as the font page test shows.
    const TitleEditorLook& look = editor.Look();
    EXPECT_EQ(look.textColour, 0xFFFFFF);
    EXPECT_EQ(look.textBackColour, 0x0000FF);
    EXPECT_EQ(look.transparentText, 1);
    EXPECT_EQ(look.backgroundColour, 0x0000FF);
    EXPECT_EQ(look.alignment, 2);
    EXPECT_EQ(look.font.lfHeight, 22);
    EXPECT_EQ(look.font.lfWidth, 0);
    EXPECT_EQ(look.font.lfWeight, 400);
    EXPECT_EQ(look.font.lfCharSet, 1);
    EXPECT_EQ(look.font.FaceName(), u"Asia");
}

TEST_F(TitleEditorTest, TitlePlacementsOfferTwoKindsAndTheTextEdits)
{
    // Placements 1 to 4 are title placements: each offers only the two title kinds, starts on the
    // text page and lists the one-line animations.
    for (int placement = 1; placement <= 4; ++placement) {
        editor.OpenTitleEditor(placement);
        EXPECT_EQ(ComboEntries(editor.KindBox()), (std::vector<std::string>{"Titles,One Line", "Titles,Two Lines"}));
        EXPECT_EQ(editor.KindBox()->currentText(), "Titles,One Line");
        EXPECT_EQ(editor.Heading(), "Enter Text For Title");
        EXPECT_EQ(editor.Hint(), "Click\"Done\"To Add The Title To The Movie");
        EXPECT_TRUE(Shown(editor.FirstLine()->parentWidget()));
        EXPECT_FALSE(Shown(editor.Credits()));
        EXPECT_FALSE(Shown(editor.AnimationList()));
        EXPECT_FALSE(Shown(editor.KindBox()));
        EXPECT_FALSE(Shown(editor.FontColor()));
        EXPECT_EQ(ListNames(editor.AnimationList()), OfferedNames(1));
    }
    Inspect("title-editor-text");
}

TEST_F(TitleEditorTest, CreditsPlacementOffersCreditsThirdAndShowsTheCreditRows)
{
    // Placement 5 adds Credits as a third kind and picks it, showing the credit rows instead of
    // the two line edits.
    editor.OpenTitleEditor(5);
    EXPECT_EQ(ComboEntries(editor.KindBox()),
              (std::vector<std::string>{"Titles,One Line", "Titles,Two Lines", "Credits"}));
    EXPECT_EQ(editor.KindBox()->currentText(), "Credits");
    EXPECT_EQ(editor.Heading(), "Enter Text For Credits");
    EXPECT_EQ(editor.Hint(), "Click\"Done\"To Add Credits To The Movie");
    EXPECT_TRUE(Shown(editor.Credits()));
    EXPECT_FALSE(Shown(editor.FirstLine()->parentWidget()));
    Inspect("title-editor-credits");

    // Opening the animation page hides the credit rows; its list holds the eight credit
    // animations, each with a description in the second column.
    Click(editor.AnimationButton());
    EXPECT_TRUE(Shown(editor.AnimationList()));
    EXPECT_TRUE(Shown(editor.KindBox()));
    EXPECT_FALSE(Shown(editor.Credits()));
    const std::vector<std::string> rows = ListNames(editor.AnimationList());
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows, OfferedNames(3));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Exploding"), 0) << "hidden rows are skipped";
    EXPECT_EQ(editor.AnimationList()->topLevelItem(0)->text(1).toStdString(), "paired stacked credits scroll up");
    Inspect("title-editor-credit-animations");

    // Back to a title placement: "Credits" is gone and the list follows the kind.
    editor.OpenTitleEditor(1);
    EXPECT_EQ(editor.KindBox()->count(), 2);
    EXPECT_EQ(ListNames(editor.AnimationList()), OfferedNames(1));
}

TEST_F(TitleEditorTest, KindChangeRefillsTheListWithoutHiddenRows)
{
    // The two-line kind lists nine names and the one-line kind twenty; names such as "Fly In，Left
    // and Right" use a full-width comma, and the exact string comparisons depend on it.
    editor.OpenTitleEditor(2);
    SelectKind("Titles,Two Lines");
    const std::vector<std::string> rows = ListNames(editor.AnimationList());
    EXPECT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows, OfferedNames(2));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Exploding Outline"), 0);
    EXPECT_EQ(rows[6], "Fly In，Left and Right");
    SelectKind("Titles,One Line");
    const std::vector<std::string> oneLine = ListNames(editor.AnimationList());
    EXPECT_EQ(oneLine.size(), 20u);
    EXPECT_EQ(std::count(oneLine.begin(), oneLine.end(), "News Banner"), 0);
    EXPECT_EQ(oneLine[4], "Flashing");
    QTreeWidget* list = editor.AnimationList();
    EXPECT_EQ(list->columnWidth(0), list->width() / 3) << "\"Name\" takes a third of the width";
    Inspect("title-editor-animations");
}

TEST_F(TitleEditorTest, TwoLineTitleWithOnlyAFirstLine)
{
    editor.OpenTitleEditor(4);
    SelectKind("Titles,Two Lines");
    Click(editor.TextButton());
    Type(editor.FirstLine(), QStringLiteral("Summer"));
    QSignalSpy finished(&editor, &CCreateHeadTail::finished);
    // The collection shown again when the editor closes previews its item.
    std::size_t shownBeforeTheCollection = 99;
    // Records how many times the timeline had been shown when finished fires; 99 stays if the
    // signal never comes.
    QObject::connect(&editor, &CCreateHeadTail::finished, &editor,
                     [&] { shownBeforeTheCollection = target.timelineShown.size(); });
    Click(editor.DoneButton());

    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(editor.isHidden());
    ASSERT_EQ(target.calls.size(), 1u);
    const auto& call = target.calls[0];
    EXPECT_EQ(call.what, "Add");
    EXPECT_EQ(call.placement, 4);
    EXPECT_EQ(call.attributes.placement, 4);
    EXPECT_EQ(call.attributes.kind, 2);
    EXPECT_EQ(call.attributes.animation, 0);
    // firstText holds the chosen animation's name, here animation 0, and secondText the lines
    // joined with "][", the empty second line stored as one space; 2880 ms is the length a new
    // title gets.
    EXPECT_EQ(call.attributes.firstText, u"Basic Title");
    EXPECT_EQ(call.attributes.secondText, u"Summer][ ");
    EXPECT_EQ(call.attributes.durationMs, 2880);
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
    EXPECT_EQ(listener.modes.back(), PlayerMode::Timeline);
    // Once the title is in, after the pane shown again had its say.
    EXPECT_EQ(target.timelineShown, (std::vector<std::size_t>{1}));
    EXPECT_EQ(shownBeforeTheCollection, 0u);
}

TEST_F(TitleEditorTest, ChosenAnimationIsStoredByItsIdentifierAndKind)
{
    editor.OpenTitleEditor(1);
    Click(editor.AnimationButton());
    // "Fade，Slow Zoom" is animation 12 of the one-line kind; for that kind the second line edit's
    // text is dropped and only the first line is stored.
    ClickAnimation("Fade，Slow Zoom");
    Click(editor.TextButton());
    Type(editor.FirstLine(), QStringLiteral("Hello"));
    Type(editor.SecondLine(), QStringLiteral("ignored"));
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 1u);
    const TitleAttributes& title = target.calls[0].attributes;
    EXPECT_EQ(title.kind, 1);
    EXPECT_EQ(title.animation, 12);
    EXPECT_EQ(title.firstText, u"Fade，Slow Zoom");
    EXPECT_EQ(title.secondText, u"Hello") << "a one-line title keeps only the first line";
    EXPECT_EQ(title.placement, 1);
}

TEST_F(TitleEditorTest, EmptyTextsAddAndPreviewNothing)
{
    struct Case {
        int placement;
        QString kind;
        QString first;
        QString second;
    } cases[] = {
        {1, "Titles,One Line", "", ""},
        {2, "Titles,Two Lines", "", ""},
        {5, "Credits", "", ""},
    };
    for (const Case& c : cases) {
        editor.show();
        editor.OpenTitleEditor(c.placement);
        SelectKind(c.kind);
        editor.FirstLine()->setText(c.first);
        editor.SecondLine()->setText(c.second);
        // Credit rows are cleared too, so the credits case has no text anywhere.
        for (int i = 0; i < CFilmTailDialog::kItems; ++i)
            editor.Credits()->Edit(i)->clear();
        // The item pane is active before each try, so a title that was wrongly added would show as
        // a switch to the timeline.
        area.SetQuietly(PlayerMode::Item);
        Click(editor.PreviewButton());
        editor.Done();
        EXPECT_TRUE(target.calls.empty()) << c.kind.toStdString();
        EXPECT_TRUE(preview.titles.empty()) << c.kind.toStdString();
        EXPECT_EQ(area.Mode(), PlayerMode::Item) << "no title, no change of pane";
    }
}

TEST_F(TitleEditorTest, PreviewHandsTheCollectedTitleToThePreview)
{
    // Placement 3 is on the selected clip. The preview gets the collected attributes while nothing
    // reaches the target and the editor stays open; PreviewAgain repeats the hand-over.
    editor.OpenTitleEditor(3);
    Type(editor.FirstLine(), QStringLiteral("Over the clip"));
    Click(editor.PreviewButton());
    ASSERT_EQ(preview.titles.size(), 1u);
    EXPECT_EQ(preview.titles[0].secondText, u"Over the clip");
    EXPECT_EQ(preview.titles[0].placement, 3);
    EXPECT_EQ(preview.titles[0].durationMs, 2880);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(Shown(&editor));

    editor.PreviewAgain();
    EXPECT_EQ(preview.titles.size(), 2u);
}

TEST_F(TitleEditorTest, EditingATwoLineTitleLoadsItAndKeepsItsDuration)
{
    // A stored two-line title, its lines kept as one string joined by "][", with every look field
    // differing from the defaults so each one can be seen to load.
    TitleAttributes existing;
    existing.placement = 2;
    existing.kind = 2;
    existing.animation = 3;
    existing.firstText = u"Fly Out";
    existing.secondText = u"Top line][Bottom line";
    existing.font = TitleEditorLook::DefaultFont();
    existing.font.lfHeight = -30;
    existing.font.lfWeight = 700;
    existing.font.lfItalic = 1;
    existing.font.SetFaceName(u"DejaVu Serif");
    existing.textColour = 0x00FF00;
    existing.textBackColour = 0x101010;
    existing.transparentText = 0;
    existing.backgroundColour = 0x202020;
    existing.alignment = 3;
    existing.durationMs = 5120;
    auto* item = reinterpret_cast<CMediaPart*>(0x1000);  // only handed back

    editor.OpenTitleEditor(2);
    // EditTitle switches the editor to modifying: the stored text is split at "][" into the two
    // edits, the kind box follows the kind and the title's look replaces the current one.
    editor.EditTitle(existing, item);
    EXPECT_TRUE(editor.IsEditing());
    EXPECT_EQ(editor.FirstLine()->text(), "Top line");
    EXPECT_EQ(editor.SecondLine()->text(), "Bottom line");
    EXPECT_EQ(editor.KindBox()->currentText(), "Titles,Two Lines");
    const TitleEditorLook& look = editor.Look();
    // memcmp compares the whole LOGFONTW, the face name buffer included.
    EXPECT_EQ(std::memcmp(&look.font, &existing.font, sizeof(LOGFONTW)), 0);
    EXPECT_EQ(look.textColour, 0x00FF00);
    EXPECT_EQ(look.textBackColour, 0x101010);
    EXPECT_EQ(look.transparentText, 0);
    EXPECT_EQ(look.backgroundColour, 0x202020);
    EXPECT_EQ(look.alignment, 3);

    // Alignment 3 is right; transparentText 0 leaves the box unchecked, which shows the text
    // background swatch.
    Click(editor.FontColorButton());
    EXPECT_TRUE(editor.FontColor()->RightButton()->isChecked());
    EXPECT_FALSE(editor.FontColor()->TransparencyBox()->isChecked());
    EXPECT_TRUE(Shown(editor.FontColor()->TextBackSwatch()));
    Inspect("title-editor-font");

    // Done sends Modify with the item given to EditTitle and keeps the stored 5120 ms rather than
    // the 2880 of a new title.
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 1u);
    const auto& call = target.calls[0];
    EXPECT_EQ(call.what, "Modify");
    EXPECT_EQ(call.title, item);
    EXPECT_EQ(target.timelineShown, (std::vector<std::size_t>{1})) << "the changed title shows";
    EXPECT_EQ(call.attributes.durationMs, 5120);
    EXPECT_EQ(call.attributes.kind, 2);
    EXPECT_EQ(call.attributes.animation, 3);
    EXPECT_EQ(call.attributes.firstText, u"Fly Out");
    EXPECT_EQ(call.attributes.secondText, u"Top line][Bottom line");
    EXPECT_EQ(std::memcmp(&call.attributes.font, &existing.font, sizeof(LOGFONTW)), 0);
    EXPECT_EQ(call.attributes.alignment, 3);
    EXPECT_EQ(call.attributes.backgroundColour, 0x202020);

    // A new title after that is added, not a modification.
    editor.show();
    // Opening for a placement ends the editing mode, while the look taken from the edited title
    // remains.
    editor.OpenTitleEditor(1);
    EXPECT_FALSE(editor.IsEditing());
    editor.FirstLine()->setText(QStringLiteral("New"));
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[1].what, "Add");
    EXPECT_EQ(target.calls[1].attributes.durationMs, 2880);
    EXPECT_EQ(target.calls[1].attributes.textColour, 0x00FF00) << "settings persist between uses";
}

TEST_F(TitleEditorTest, EditingATitleWithoutSeparatorPutsAllInTheFirstLine)
{
    TitleAttributes existing;
    existing.kind = 1;
    existing.animation = 21;
    existing.secondText = u"Just one";
    editor.OpenTitleEditor(3);
    editor.SecondLine()->setText(QStringLiteral("stale"));
    // Without a "][" in the stored text all of it goes to the first line, and the stale second
    // line is cleared. On Done firstText is the name of animation 21 in kind 1, whatever it held
    // before.
    editor.EditTitle(existing, nullptr);
    EXPECT_EQ(editor.FirstLine()->text(), "Just one");
    EXPECT_EQ(editor.SecondLine()->text(), "");
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].attributes.animation, 21) << "its animation stays chosen";
    EXPECT_EQ(target.calls[0].attributes.firstText, u"Mirror");
}

TEST_F(TitleEditorTest, CreditsAreJoinedIntoThirteenItemsAndSplitWhenEdited)
{
    editor.OpenTitleEditor(5);
    // Items 0, 1, 2 and 12 are typed; the others stay empty.
    Type(editor.Credits()->Edit(0), QStringLiteral("Credits"));
    Type(editor.Credits()->Edit(1), QStringLiteral("Director"));
    Type(editor.Credits()->Edit(2), QStringLiteral("Ann"));
    Type(editor.Credits()->Edit(12), QStringLiteral("Bob"));
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 1u);
    const TitleAttributes stored = target.calls[0].attributes;
    EXPECT_EQ(stored.kind, 3);
    EXPECT_EQ(stored.placement, 5);
    EXPECT_EQ(stored.durationMs, 6720);
    EXPECT_EQ(stored.firstText, u"Scroll，Up Stacked");
    EXPECT_EQ(stored.animation, 0);
    // Each of the 13 items is followed by "][", empty ones included, so the text ends with the
    // separator; credits last 6720 ms, which is 84 × 80 as in the CollectTitle test below.
    EXPECT_EQ(stored.secondText, u"Credits][Director][Ann][][][][][][][][][][Bob][");

    editor.show();
    editor.OpenTitleEditor(5);
    // Rows are cleared before EditTitle so the checks see only what splitting the stored text puts
    // back.
    for (int i = 0; i < CFilmTailDialog::kItems; ++i)
        editor.Credits()->Edit(i)->clear();
    editor.EditTitle(stored, nullptr);
    EXPECT_EQ(editor.Credits()->Edit(0)->text(), "Credits");
    EXPECT_EQ(editor.Credits()->Edit(2)->text(), "Ann");
    EXPECT_EQ(editor.Credits()->Edit(12)->text(), "Bob");
    EXPECT_EQ(editor.Credits()->Joined(), stored.secondText);
}

TEST(FilmTailCredits, JoinAndSplitRoundTrip)
{
    CFilmTailDialog::Items items;
    items[0] = u"The End";
    items[5] = u"Camera";
    items[6] = u"李 明";
    // Every item, empty or not, ends with "]["; item 6 holds a non-ASCII name, which the split
    // must return unchanged.
    const std::u16string joined = CFilmTailDialog::JoinCredits(items);
    EXPECT_EQ(joined, u"The End][][][][][Camera][李 明][][][][][][][");
    EXPECT_EQ(CFilmTailDialog::SplitCredits(joined), items);

    CFilmTailDialog::Items empty;
    // Thirteen empty items give thirteen separators and nothing else.
    EXPECT_EQ(CFilmTailDialog::JoinCredits(empty), u"][][][][][][][][][][][][][");
    EXPECT_EQ(CFilmTailDialog::SplitCredits(CFilmTailDialog::JoinCredits(empty)), empty);

    // Short and over-long texts: missing items stay empty, a 14th is dropped.
    const CFilmTailDialog::Items shortSplit = CFilmTailDialog::SplitCredits(u"A][B");
    EXPECT_EQ(shortSplit[0], u"A");
    EXPECT_EQ(shortSplit[1], u"B");
    EXPECT_EQ(shortSplit[2], u"");
    const CFilmTailDialog::Items longSplit =
        CFilmTailDialog::SplitCredits(u"0][1][2][3][4][5][6][7][8][9][10][11][12][13][14");
    EXPECT_EQ(longSplit[12], u"12");
    // An empty text yields an empty first item.
    EXPECT_EQ(CFilmTailDialog::SplitCredits(u"")[0], u"");
}

TEST(CollectTitleValues, KindsTextsAndDurations)
{
    // CollectTitle turns editor values into attributes: kind 2 with an empty first line still
    // joins, giving "][Second", and Newspaper is id 9 in that kind.
    HeadTailValues values;
    values.placement = 2;
    values.kind = 2;
    values.animationName = u"Newspaper";
    values.firstLine = u"";
    values.secondLine = u"Second";
    const auto two = CollectTitle(values);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->secondText, u"][Second");
    EXPECT_EQ(two->animation, 9);

    values.kind = 1;
    values.animationName = u"Fade,Slow Zoom";  // ASCII comma: no such animation
    values.firstLine = u"x";
    // An unknown name falls back to animation 0.
    EXPECT_EQ(CollectTitle(values)->animation, 0);

    // The same name maps to different ids per kind: Mirror is 4 for credits and 21 in the one-line
    // kind; credits last 84 × 80 = 6720 ms.
    values.kind = 3;
    values.animationName = u"Mirror";
    values.credits[3] = u"y";
    const auto credits = CollectTitle(values);
    ASSERT_TRUE(credits);
    EXPECT_EQ(credits->animation, 4);
    EXPECT_EQ(credits->durationMs, 84 * 80);
}

TEST_F(TitleEditorTest, ChangeButtonsShowOnePageAtATime)
{
    // Text, font-and-colour and animation pages are exclusive; clicking the button of the page
    // already showing keeps it, and the kind box appears only with the animation page.
    editor.OpenTitleEditor(1);
    Click(editor.FontColorButton());
    EXPECT_TRUE(Shown(editor.FontColor()));
    EXPECT_FALSE(Shown(editor.FirstLine()->parentWidget()));
    EXPECT_FALSE(Shown(editor.AnimationList()));
    Click(editor.FontColorButton());
    EXPECT_TRUE(Shown(editor.FontColor())) << "a second click changes nothing";
    Click(editor.AnimationButton());
    EXPECT_FALSE(Shown(editor.FontColor()));
    EXPECT_TRUE(Shown(editor.AnimationList()));
    EXPECT_TRUE(Shown(editor.KindBox()));
    Click(editor.TextButton());
    EXPECT_TRUE(Shown(editor.FirstLine()->parentWidget()));
    EXPECT_FALSE(Shown(editor.AnimationList()));
    EXPECT_FALSE(Shown(editor.KindBox()));
    EXPECT_FALSE(Shown(editor.FontColor()));
}

TEST_F(TitleEditorTest, CancelAddsNothing)
{
    editor.OpenTitleEditor(1);
    Type(editor.FirstLine(), QStringLiteral("Never"));
    QSignalSpy finished(&editor, &CCreateHeadTail::finished);
    // Cancel closes the editor and signals finished as Done does, but sends nothing to the target.
    Click(editor.CancelButton());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(TitleEditorTest, FontAndColourPageEditsTheSettings)
{
    editor.OpenTitleEditor(1);
    Click(editor.FontColorButton());
    CFontColorDialog* page = editor.FontColor();
    EXPECT_TRUE(page->CentreButton()->isChecked()) << "the alignment's button is checked";
    EXPECT_TRUE(page->TransparencyBox()->isChecked());
    EXPECT_FALSE(Shown(page->TextBackSwatch())) << "a transparent text background is not shown";

    // Each colour button opens the chooser at the current colour, recorded in starts, and stores
    // the colour it returns.
    chooser.colour = 0x0A0B0C;
    Click(page->TextColourButton());
    chooser.colour = 0x1A1B1C;
    Click(page->TextBackgroundButton());
    chooser.colour = 0x2A2B2C;
    Click(page->BackgroundColourButton());
    EXPECT_EQ(chooser.starts, (std::vector<COLORREF>{0xFFFFFF, 0x0000FF, 0xFF0000}));
    EXPECT_EQ(editor.Look().textColour, 0x0A0B0C);
    EXPECT_EQ(editor.Look().textBackColour, 0x1A1B1C);
    EXPECT_EQ(editor.Look().backgroundColour, 0x2A2B2C);
    // Swatches show the COLORREF bytes reversed into Qt's red-green-blue order: 0x0A0B0C becomes
    // red 0x0C, green 0x0B, blue 0x0A.
    EXPECT_EQ(page->TextSwatch()->palette().color(QPalette::Window), QColor(0x0C, 0x0B, 0x0A));
    EXPECT_EQ(page->BackgroundSwatch()->palette().color(QPalette::Window), QColor(0x2C, 0x2B, 0x2A));

    // The left, right and centre buttons set alignment 1, 3 and 2.
    Click(page->LeftButton());
    EXPECT_EQ(editor.Look().alignment, 1);
    Click(page->RightButton());
    EXPECT_EQ(editor.Look().alignment, 3);
    Click(page->CentreButton());
    EXPECT_EQ(editor.Look().alignment, 2);

    // Unchecking transparency stores 0 and reveals the back swatch in the colour chosen earlier.
    Click(page->TransparencyBox());
    EXPECT_EQ(editor.Look().transparentText, 0);
    EXPECT_TRUE(Shown(page->TextBackSwatch()));
    EXPECT_EQ(page->TextBackSwatch()->palette().color(QPalette::Window), QColor(0x1C, 0x1B, 0x1A));

    // The font dialog's answer replaces the whole font, height and face included.
    chooser.font = TitleEditorLook::DefaultFont();
    chooser.font.lfHeight = -40;
    chooser.font.SetFaceName(u"DejaVu Sans");
    Click(page->FontButton());
    EXPECT_EQ(editor.Look().font.lfHeight, -40);
    EXPECT_EQ(editor.Look().font.FaceName(), u"DejaVu Sans");

    // Cancelled dialogs change nothing.
    chooser.ok = false;
    Click(page->TextColourButton());
    Click(page->FontButton());
    EXPECT_EQ(editor.Look().textColour, 0x0A0B0C);
    EXPECT_EQ(editor.Look().font.lfHeight, -40);

    // Done is called directly, and every setting made on this page reaches the added title.
    editor.FirstLine()->setText(QStringLiteral("Styled"));
    editor.Done();
    ASSERT_EQ(target.calls.size(), 1u);
    const TitleAttributes& title = target.calls[0].attributes;
    EXPECT_EQ(title.textColour, 0x0A0B0C);
    EXPECT_EQ(title.textBackColour, 0x1A1B1C);
    EXPECT_EQ(title.transparentText, 0);
    EXPECT_EQ(title.backgroundColour, 0x2A2B2C);
    EXPECT_EQ(title.alignment, 2);
    EXPECT_EQ(title.font.lfHeight, -40);
}

TEST(LogFontFromQFont, KeepsHeightWeightStyleAndFace)
{
    // A pixel size becomes a negative lfHeight, the LOGFONT form for character height, and Qt's
    // Bold maps to weight 700.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(28);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    font.setUnderline(true);
    const LOGFONTW lf = LogFontFromQFont(font);
    EXPECT_EQ(lf.lfHeight, -28);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.FaceName(), u"DejaVu Serif");
}

// ------------------------------------------------------- title placement page

class HeadAskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(480, 300);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // Clicks the middle of a link's text in the page.
    void ClickLink(const QString& text)
    {
        // The link text is found in the document, a cursor is placed at its middle character, and
        // cursorRect gives that spot in viewport coordinates, where the click is sent.
        QTextBrowser* browser = page.Browser();
        const QTextCursor found = browser->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor middle(browser->document());
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint at = browser->cursorRect(middle).center();
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    }

    CHeadAskDlg page;
};

TEST_F(HeadAskTest, EachLinkActsByItsElementId)
{
    struct Case {
        const char* text;
        int placement;  // 0: cancel
    } cases[] = {
        {"add title at the beginning", 1},       {"add title before the selected clip", 2},
        {"add title on the selected clip", 3},   {"add title after the selected clip", 4},
        {"add credits at the end", 5},           {"cancel", 0},
    };
    for (const Case& c : cases) {
        // Fresh spies for each link keep the counts to one click: the five placement links emit
        // placementChosen with 1 to 5 and store it, and the cancel link only emits cancelled.
        QSignalSpy chosen(&page, &CHeadAskDlg::placementChosen);
        QSignalSpy cancelled(&page, &CHeadAskDlg::cancelled);
        ClickLink(QString::fromUtf8(c.text));
        if (c.placement > 0) {
            ASSERT_EQ(chosen.count(), 1) << c.text;
            EXPECT_EQ(chosen.at(0).at(0).toInt(), c.placement);
            EXPECT_EQ(page.Placement(), c.placement);
            EXPECT_EQ(cancelled.count(), 0);
        } else {
            EXPECT_EQ(chosen.count(), 0);
            EXPECT_EQ(cancelled.count(), 1);
        }
    }
    if (::testing::Test::HasFailure() || std::getenv("OXV_TEST_OUTPUT"))
        testenv::SaveForInspection(page.grab().toImage(), "title-placement-page");
}

TEST_F(HeadAskTest, PageTextAndUnboundIds)
{
    const QString text = page.Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("where do you want to add a title or credit?")));
    EXPECT_TRUE(text.contains(QStringLiteral("add title at the beginning of the movie")));
    EXPECT_TRUE(text.contains(QStringLiteral("add title on the selected clip in the timeline")));
    EXPECT_TRUE(text.contains(QStringLiteral("add credits at the end of the movie")));
    QSignalSpy chosen(&page, &CHeadAskDlg::placementChosen);
    QSignalSpy cancelled(&page, &CHeadAskDlg::cancelled);
    // Ids with no link behind them, the empty one included, are ignored: no signal, and the
    // placement stays 0.
    for (const char* id : {"ID_GETIMAGEFROMFILE", "ButtonOK", "ButtonCancel", "A6", ""})
        page.Activate(QString::fromLatin1(id));
    EXPECT_EQ(chosen.count() + cancelled.count(), 0);
    EXPECT_EQ(page.Placement(), 0);
}

}  // namespace

// Titles never vanish silently: what cannot be placed, kept or shown is said
// in the editor, which stays open.
TEST_F(TitleEditorTest, BeforeOrAfterAClipWithNoClipUnderTheCursorSaysSoAndStaysOpen)
{
    for (int placement : {TitlePlacement::BeforeClip, TitlePlacement::AfterClip}) {
        SCOPED_TRACE(placement);
        target.calls.clear();
        // With places false the target refuses the title, so Done keeps the editor open, emits no
        // finished and shows a notice. With places true the second Done succeeds; both attempts
        // reached the target, hence two calls.
        target.places = false;
        editor.show();
        editor.OpenTitleEditor(placement);
        Type(editor.FirstLine(), QStringLiteral("Chapter"));
        QSignalSpy finished(&editor, &CCreateHeadTail::finished);
        Click(editor.DoneButton());
        EXPECT_TRUE(Shown(&editor));
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(editor.Notice().contains(QStringLiteral("no clip under the play cursor"))) << editor.Notice().toStdString();
        EXPECT_TRUE(Shown(editor.NoticeLabel()));
        Inspect("no-clip-notice");

        // The user clicks a clip and presses Done again.
        target.places = true;
        Click(editor.DoneButton());
        EXPECT_TRUE(editor.isHidden());
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(target.calls.size(), 2u);
    }
}

TEST_F(TitleEditorTest, ASecondLineSwitchesToTheTwoLineFormOrSaysItWillNotShow)
{
    // The default animation has a two-line form: the kind follows the text.
    editor.OpenTitleEditor(1);
    // The default animation has a two-line form, so text in the second line switches the kind box
    // to two lines, and Done stores kind 2 with both lines joined.
    Type(editor.FirstLine(), QStringLiteral("Summer"));
    Type(editor.SecondLine(), QStringLiteral("2026"));
    EXPECT_EQ(editor.KindBox()->currentText(), CCreateHeadTail::kTwoLines);
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].attributes.kind, 2);
    EXPECT_EQ(target.calls[0].attributes.firstText, u"Basic Title");
    EXPECT_EQ(target.calls[0].attributes.secondText, u"Summer][2026");

    // One without a two-line form keeps its kind and says so.
    editor.show();
    editor.OpenTitleEditor(1);
    Click(editor.AnimationButton());
    ClickAnimation("Typewriter");
    Click(editor.TextButton());
    Type(editor.FirstLine(), QStringLiteral("Summer"));
    Type(editor.SecondLine(), QStringLiteral("2026"));
    EXPECT_EQ(editor.KindBox()->currentText(), CCreateHeadTail::kOneLine);
    EXPECT_TRUE(editor.Notice().contains(QStringLiteral("the second line will not show"))) << editor.Notice().toStdString();
    // Clearing the second line takes the warning away.
    editor.SecondLine()->clear();
    EXPECT_FALSE(editor.Notice().contains(QStringLiteral("second line"))) << editor.Notice().toStdString();
}

TEST_F(TitleEditorTest, TheCharacterLimitIsShownWhileTypingAndNothingIsCut)
{
    editor.OpenTitleEditor(1);
    SelectKind(CCreateHeadTail::kTwoLines);
    Click(editor.TextButton());
    Type(editor.FirstLine(), QString(60, QLatin1Char('a')));
    Type(editor.SecondLine(), QString(65, QLatin1Char('b')));
    // 60 + "][" + 65 = 127: all of it is kept.
    EXPECT_TRUE(editor.Notice().contains(QStringLiteral("127 of 127"))) << editor.Notice().toStdString();
    // Two more characters make 129, two over the limit; Done then keeps the editor open, sends
    // nothing and cuts none of the typed text.
    Type(editor.SecondLine(), QStringLiteral("cc"));
    EXPECT_TRUE(editor.Notice().contains(QStringLiteral("shorten it by 2"))) << editor.Notice().toStdString();
    QSignalSpy finished(&editor, &CCreateHeadTail::finished);
    Click(editor.DoneButton());
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(Shown(&editor));
    EXPECT_EQ(finished.count(), 0);

    // Two backspaces bring the text back to exactly 127, which is accepted and stored in full.
    QTest::keyClick(editor.SecondLine(), Qt::Key_Backspace);
    QTest::keyClick(editor.SecondLine(), Qt::Key_Backspace);
    Click(editor.DoneButton());
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].attributes.secondText.size(), 127u);
}

TEST_F(TitleEditorTest, ThePreviewFollowsTheChosenAnimation)
{
    editor.OpenTitleEditor(1);
    Type(editor.FirstLine(), QStringLiteral("Hello"));
    Click(editor.PreviewButton());
    ASSERT_EQ(preview.titles.size(), 1u);
    // With a preview already shown, clicking another animation previews again: the new title
    // carries Typewriter, id 2 of the one-line kind.
    Click(editor.AnimationButton());
    const std::size_t shown = preview.titles.size();
    ClickAnimation("Typewriter");
    ASSERT_EQ(preview.titles.size(), shown + 1);
    EXPECT_EQ(preview.titles.back().firstText, u"Typewriter");
    EXPECT_EQ(preview.titles.back().animation, 2);
}

TEST_F(TitleEditorTest, EveryTextEditHasALabel)
{
    // Finds the QLabel whose buddy is the edit; an edit without one gives an empty string.
    auto labelOf = [&](QWidget* edit) {
        for (QLabel* label : editor.findChildren<QLabel*>())
            if (label->buddy() == edit)
                return label->text().toStdString();
        return std::string();
    };
    EXPECT_EQ(labelOf(editor.FirstLine()), "First line");
    EXPECT_EQ(labelOf(editor.SecondLine()), "Second line");
    EXPECT_EQ(labelOf(editor.Credits()->Edit(0)), "Heading");
    // Credit edits come in pairs after the heading at 0: for row r, edit 1 + 2r is labelled Credit
    // r+1 with a Role placeholder and edit 2 + 2r takes the Name, covering edits 1 to 12.
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(labelOf(editor.Credits()->Edit(1 + 2 * row)), "Credit " + std::to_string(row + 1));
        EXPECT_EQ(editor.Credits()->Edit(1 + 2 * row)->placeholderText(), QStringLiteral("Role"));
        EXPECT_EQ(editor.Credits()->Edit(2 + 2 * row)->placeholderText(), QStringLiteral("Name"));
    }
}
