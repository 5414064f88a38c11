/*
 * The titles and credits editor panel. Values takes a snapshot of the widgets, and CollectTitle
 * turns that snapshot into TitleAttributes, or into nothing when there is no text; Done, Preview
 * and TextLength each go through that pair. OpenTitleEditor resets the state and sets which kinds
 * the combo box offers for the placement, and EditTitle, called after it, loads an existing title.
 * The text, credits, animation and font/colour pages share one grid cell, and the button commands
 * switch which of them is visible. UpdateNotice rebuilds the red notice after each edit, kind
 * change or selection change.
 */
#include "editing/CreateHeadTail.h"

#include "editing/EditingInterfaces.h"
#include "model/ProjectFileCodec.h"
#include "platform/DefaultFont.h"
#include "platform/DeviceContext.h"
#include "preview/PlayerMode.h"
#include "render/Catalogues.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Joins the first and second lines into one stored text, so "Hello" and "World" become
// "Hello][World"; EditTitle splits a text again at its first occurrence.
constexpr std::u16string_view kSeparator = u"][";
// The heading and the hint are painted above the controls.
constexpr int kControlsTop = 45;

// Font description for the painted heading and hint; only the height changes between the two, -15
// for the heading and -12 for the hint in paintEvent.
LOGFONTW PanelFont(int height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(kDefaultFaceName);
    return lf;
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

// The animation name is stored in firstText and the joined text in secondText. For two lines, an
// empty second line becomes a space, so "Hi" and "" give "Hi][ ", while "" and "Bye" give "][Bye".
// The duration is frames times 80 ms: 36 × 80 = 2880 ms for a title and 84 × 80 = 6720 ms for
// credits.
std::optional<TitleAttributes> CollectTitle(const HeadTailValues& values)
{
    std::u16string text;
    int frames = kTitleFrames;
    int kind = values.kind;
    if (kind == catalogue::kOneLineTitle) {
        if (values.firstLine.empty())
            return std::nullopt;
        text = values.firstLine;
    } else if (kind == catalogue::kTwoLineTitle) {
        if (values.firstLine.empty() && values.secondLine.empty())
            return std::nullopt;
        // The renderer needs a second part to draw two lines.
        text = values.firstLine + std::u16string(kSeparator) +
               (values.secondLine.empty() ? std::u16string(u" ") : values.secondLine);
    } else {
        // Any kind other than one or two lines is stored as credits, whatever value came in.
        kind = catalogue::kCredits;
        bool any = false;
        for (const std::u16string& item : values.credits)
            any = any || !item.empty();
        // Thirteen empty items would be credits that show nothing.
        if (!any)
            return std::nullopt;
        text = CFilmTailDialog::JoinCredits(values.credits);
        frames = kCreditFrames;
    }

    TitleAttributes title;
    title.placement = values.placement;
    title.kind = kind;
    // Turns the chosen row's name back into the animation index within this kind.
    title.animation = TitleEffectIndex(kind, values.animationName);
    title.firstText = values.animationName;
    title.secondText = text;
    title.font = values.look.font;
    title.textColour = values.look.textColour;
    title.textBackColour = values.look.textBackColour;
    title.transparentText = values.look.transparentText;
    title.backgroundColour = values.look.backgroundColour;
    title.alignment = values.look.alignment;
    title.durationMs = frames * kTitleFrameMs;
    return title;
}

const QString CCreateHeadTail::kOneLine = QStringLiteral("Titles,One Line");
const QString CCreateHeadTail::kTwoLines = QStringLiteral("Titles,Two Lines");
const QString CCreateHeadTail::kCredits = QStringLiteral("Credits");

// Every widget is a child of this panel or of the text page, so Qt deletes them with it. The font
// and colour page gets the address of m_look and edits it in place. The combo box starts with the
// two title kinds; the credits kind is added only by OpenTitleEditor for the movie's end.
CCreateHeadTail::CCreateHeadTail(ITitleTarget* target, IPreview* preview, CActiveArea* activeArea,
                                 IFontColorChooser* chooser, QWidget* parent)
    : QWidget(parent),
      m_target(target),
      m_previewer(preview),
      m_activeArea(activeArea),
      m_kind(new QComboBox(this)),
      m_list(new QTreeWidget(this)),
      m_textPage(new QWidget(this)),
      m_firstLine(new QLineEdit(m_textPage)),
      m_secondLine(new QLineEdit(m_textPage)),
      m_credits(new CFilmTailDialog(this)),
      m_fontColor(new CFontColorDialog(&m_look, chooser, this)),
      m_done(new QPushButton(QStringLiteral("Done,add title to movie"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_animation(new QPushButton(QStringLiteral("Change the title animation"), this)),
      m_text(new QPushButton(QStringLiteral("Change the title text"), this)),
      m_fontColorButton(new QPushButton(QStringLiteral("Change font and color"), this)),
      m_preview(new QPushButton(QStringLiteral("Preview"), this)),
      m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("CCreateHeadTail"));
    m_kind->setObjectName(QStringLiteral("combo1022"));
    m_list->setObjectName(QStringLiteral("list1018"));
    m_firstLine->setObjectName(QStringLiteral("edit1020"));
    m_secondLine->setObjectName(QStringLiteral("edit1021"));
    m_credits->setObjectName(QStringLiteral("CFilmTailDialog"));
    m_fontColor->setObjectName(QStringLiteral("CFontColorDialog"));

    m_kind->addItem(kOneLine);
    m_kind->addItem(kTwoLines);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    // eventFilter sets the column widths whenever the list is resized or shown.
    m_list->installEventFilter(this);

    auto* textLayout = new QVBoxLayout(m_textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    for (auto [edit, name] : {std::pair{m_firstLine, "First line"}, std::pair{m_secondLine, "Second line"}}) {
        auto* label = new QLabel(QString::fromUtf8(name), m_textPage);
        label->setBuddy(edit);
        edit->setAccessibleName(QString::fromUtf8(name));
        textLayout->addWidget(label);
        textLayout->addWidget(edit);
    }
    textLayout->addStretch();
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: #b00000"));

    // The pages share one place; the buttons show one at a time.
    auto* layout = new QGridLayout(this);
    // The top margin leaves room for the heading painted at y 5 and the hint at y 24, whose box
    // ends at y 42.
    layout->setContentsMargins(5, kControlsTop, 5, 5);
    layout->addWidget(m_kind, 0, 0, 1, 4);
    layout->addWidget(m_list, 1, 0, 1, 4);
    // The text, credits and font/colour pages go into the same cell as the list; only their
    // visibility decides which one is seen.
    layout->addWidget(m_textPage, 1, 0, 1, 4);
    layout->addWidget(m_credits, 1, 0, 1, 4);
    layout->addWidget(m_fontColor, 1, 0, 1, 4);
    layout->setRowStretch(1, 1);
    layout->addWidget(m_animation, 2, 0);
    layout->addWidget(m_text, 2, 1);
    layout->addWidget(m_fontColorButton, 2, 2);
    layout->addWidget(m_preview, 2, 3);
    layout->addWidget(m_done, 3, 0, 1, 2);
    layout->addWidget(m_cancel, 3, 2);
    layout->addWidget(m_notice, 4, 0, 1, 4);

    // A new kind refills the list, which drops the selection, so Values falls back to the first
    // row until the user picks one.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int) {
        FillList(SelectedKind());
        UpdateNotice();
    });
    connect(m_firstLine, &QLineEdit::textChanged, this, [this] { UpdateNotice(); });
    // FollowSecondLine may switch the kind, which fires the combo signal and refills the list
    // before it selects the matching two-line animation.
    connect(m_secondLine, &QLineEdit::textChanged, this, [this] {
        FollowSecondLine();
        UpdateNotice();
    });
    for (int i = 0; i < CFilmTailDialog::kItems; ++i)
        connect(m_credits->Edit(i), &QLineEdit::textChanged, this, [this] { UpdateNotice(); });
    // The preview follows the animation chosen while it is shown.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        UpdateNotice();
        // A selection change previews again only after Preview was pressed since the editor
        // opened, and only while the panel is visible.
        if (m_previewing && isVisible())
            Preview();
    });
    // activated fires only for a choice the user makes, not for setCurrentIndex, so focus moves to
    // the list just after a user pick.
    connect(m_kind, &QComboBox::activated, this, [this](int) { m_list->setFocus(); });
    connect(m_done, &QPushButton::clicked, this, &CCreateHeadTail::Done);
    connect(m_cancel, &QPushButton::clicked, this, &CCreateHeadTail::Cancel);
    connect(m_animation, &QPushButton::clicked, this, &CCreateHeadTail::ChangeAnimation);
    connect(m_text, &QPushButton::clicked, this, &CCreateHeadTail::ChangeText);
    connect(m_fontColorButton, &QPushButton::clicked, this, &CCreateHeadTail::ChangeFontAndColor);
    connect(m_preview, &QPushButton::clicked, this, &CCreateHeadTail::Preview);

    // OpenTitleEditor refills the list itself, so the constructor ends in the state of a new title
    // at the movie's start.
    FillList(SelectedKind());
    OpenTitleEditor(TitlePlacement::MovieStart);
}

CCreateHeadTail::~CCreateHeadTail() = default;

// Any text other than the two title kinds maps to credits, including an empty combo box.
int CCreateHeadTail::SelectedKind() const
{
    const QString kind = m_kind->currentText();
    if (kind == kOneLine)
        return catalogue::kOneLineTitle;
    if (kind == kTwoLines)
        return catalogue::kTwoLineTitle;
    return catalogue::kCredits;
}

// When the kind's name is not in the combo box, such as credits away from the movie's end, the
// selection stays as it was.
void CCreateHeadTail::SelectKind(int kind)
{
    const QString text = kind == catalogue::kOneLineTitle   ? kOneLine
                         : kind == catalogue::kTwoLineTitle ? kTwoLines
                                                            : kCredits;
    const int index = m_kind->findText(text);
    if (index >= 0)
        m_kind->setCurrentIndex(index);
}

// The offered animations of a kind, in catalogue order.
void CCreateHeadTail::FillList(int kind)
{
    // Names and descriptions are indexed by the effect id, so both arrays need an entry at every
    // offered id; the id is kept in the row for SelectAnimation.
    m_list->clear();
    const auto names = TitleAnimationNames(kind);
    const auto descriptions = TitleAnimationDescriptions(kind);
    for (const int id : OfferedTitleEffects(kind)) {
        auto* row = new QTreeWidgetItem(m_list, {Utf8(names[static_cast<std::size_t>(id)]),
                                                 Utf8(descriptions[static_cast<std::size_t>(id)])});
        row->setData(0, Qt::UserRole, id);
    }
}

// When no row carries the id, the current row is left unchanged.
void CCreateHeadTail::SelectAnimation(int id)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toInt() == id) {
            m_list->setCurrentItem(item);
            return;
        }
    }
}

// The movie's end shows the credits items; every other placement shows the two line edits.
void CCreateHeadTail::ShowTextPage(bool show)
{
    const bool credits = m_placement == TitlePlacement::MovieEnd;
    m_textPage->setVisible(show && !credits);
    m_credits->setVisible(show && credits);
}

void CCreateHeadTail::ShowAnimationPage(bool show)
{
    m_kind->setVisible(show);
    m_list->setVisible(show);
}

// The signal blocker stops the combo edits below from refilling the list and updating the notice
// halfway; FillList then runs once for the final kind. This is the only place that clears
// m_doneNotice. Credits are offered only at the movie's end, and other placements always start as
// one line.
void CCreateHeadTail::OpenTitleEditor(int placement)
{
    m_previewing = false;
    m_doneNotice.clear();
    m_editing = false;
    m_editedItem = nullptr;
    m_placement = placement;
    const QSignalBlocker quiet(m_kind);
    const int creditsIndex = m_kind->findText(kCredits);
    if (placement != TitlePlacement::MovieEnd) {
        m_heading = QStringLiteral("Enter Text For Title");
        m_hint = QStringLiteral("Click\"Done\"To Add The Title To The Movie");
        if (creditsIndex >= 0)
            m_kind->removeItem(creditsIndex);
        m_kind->setCurrentIndex(m_kind->findText(kOneLine));
    } else {
        m_heading = QStringLiteral("Enter Text For Credits");
        m_hint = QStringLiteral("Click\"Done\"To Add Credits To The Movie");
        if (creditsIndex < 0)
            m_kind->addItem(kCredits);
        m_kind->setCurrentIndex(m_kind->findText(kCredits));
    }
    // The list always holds the animations of the selected kind, so Done
    // never pairs a kind with another kind's animation name.
    FillList(SelectedKind());
    ShowAnimationPage(false);
    m_fontColor->hide();
    ShowTextPage(true);
    for (QPushButton* button : {m_done, m_cancel, m_animation, m_text, m_fontColorButton, m_preview})
        button->show();
    UpdateNotice();
    update();
}

// Setting the second line fires FollowSecondLine under the old kind; SelectKind below then
// restores the title's own kind. The blocker stops that kind change from refilling the list, so
// FillList runs once explicitly before the stored animation is selected.
void CCreateHeadTail::EditTitle(const TitleAttributes& attributes, CMediaPart* item)
{
    m_editing = true;
    m_edited = attributes;
    m_editedItem = item;
    if (m_placement == TitlePlacement::MovieEnd) {
        m_credits->SetItems(CFilmTailDialog::SplitCredits(attributes.secondText));
    } else {
        const std::size_t cut = attributes.secondText.find(kSeparator);
        if (cut == std::u16string::npos) {
            m_firstLine->setText(QString::fromStdU16String(attributes.secondText));
            m_secondLine->clear();
        } else {
            // Example: "Hi][Bye" gives a first line of "Hi" and a second line of "Bye".
            m_firstLine->setText(QString::fromStdU16String(attributes.secondText.substr(0, cut)));
            m_secondLine->setText(QString::fromStdU16String(attributes.secondText.substr(cut + kSeparator.size())));
        }
    }
    // The title keeps its kind and animation unless the user changes them:
    // Done on a two-line title must not store it as a one-line title.
    {
        const QSignalBlocker quiet(m_kind);
        SelectKind(attributes.kind);
    }
    FillList(SelectedKind());
    SelectAnimation(attributes.animation);

    // Refresh lets the font and colour page show the copied look.
    m_look.font = attributes.font;
    m_look.textColour = attributes.textColour;
    m_look.textBackColour = attributes.textBackColour;
    m_look.transparentText = attributes.transparentText;
    m_look.backgroundColour = attributes.backgroundColour;
    m_look.alignment = attributes.alignment;
    m_fontColor->Refresh();
    UpdateNotice();
}

// A row that is current but not selected counts as no choice, and the first row is used; with an
// empty list the animation name stays empty.
HeadTailValues CCreateHeadTail::Values() const
{
    HeadTailValues values;
    values.placement = m_placement;
    values.kind = SelectedKind();
    QTreeWidgetItem* row = m_list->currentItem();
    if (!row || !row->isSelected())
        row = m_list->topLevelItem(0);
    if (row)
        values.animationName = row->text(0).toStdU16String();
    values.firstLine = m_firstLine->text().toStdU16String();
    values.secondLine = m_secondLine->text().toStdU16String();
    values.credits = m_credits->CurrentItems();
    values.look = m_look;
    return values;
}

// A new title is added at the cursor before the panel hides, so a failed add keeps the editor open
// with m_doneNotice. Its wording says "before" for BeforeClip and "after" for every other
// placement.
void CCreateHeadTail::Done()
{
    std::optional<TitleAttributes> title = CollectTitle(Values());
    // A text longer than a title keeps is never cut without a word: the
    // editor stays open with the notice saying how much to take out.
    if (title && TextLength() > static_cast<int>(ProjectFile::kMaxTitleChars)) {
        UpdateNotice();
        return;
    }
    if (title && m_target && !m_editing) {
        if (!m_target->AddTitleAtCursor(m_placement, *title)) {
            m_doneNotice = m_placement == TitlePlacement::BeforeClip
                               ? QStringLiteral("There is no clip under the play cursor to put the title before. "
                                                "Click a clip in the timeline, then press Done again.")
                               : QStringLiteral("There is no clip under the play cursor to put the title after. "
                                                "Click a clip in the timeline, then press Done again.");
            UpdateNotice();
            return;
        }
    }
    // The panel also closes when there is no text, and then nothing is added or modified.
    hide();
    emit finished();
    if (!title)
        return;
    if (m_target && m_editing) {
        // An edited title keeps its own duration instead of the default for its kind.
        title->durationMs = m_edited.durationMs;
        m_target->ModifyTitle(m_editedItem, *title);
    }
    // The timeline with the title is what the preview shows now, not the
    // collection item the pane shown again has just previewed.
    if (m_activeArea)
        m_activeArea->Set(PlayerMode::Timeline);
    if (m_target)
        m_target->ShowTimelineInPreview();
}

// Closes without storing anything, and edits stay in the widgets until OpenTitleEditor resets
// them.
void CCreateHeadTail::Cancel()
{
    hide();
    emit finished();
}

void CCreateHeadTail::Preview()
{
    // Set even when there is no text to preview, so later animation choices still trigger a
    // preview.
    m_previewing = true;
    const std::optional<TitleAttributes> title = CollectTitle(Values());
    if (title && m_previewer)
        m_previewer->PreviewTitle(*title);
}

void CCreateHeadTail::ChangeAnimation()
{
    ShowTextPage(false);
    m_fontColor->hide();
    ShowAnimationPage(true);
    m_list->setFocus();
}

void CCreateHeadTail::ChangeText()
{
    ShowAnimationPage(false);
    m_fontColor->hide();
    ShowTextPage(true);
}

void CCreateHeadTail::ChangeFontAndColor()
{
    // When the page is already open, Refresh is skipped, so choices made on it stay as they are.
    if (!m_fontColor->isHidden())
        return;
    ShowTextPage(false);
    ShowAnimationPage(false);
    m_fontColor->Refresh();
    m_fontColor->show();
}

void CCreateHeadTail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setFont(FontFromLogFont(PanelFont(-15)));
    painter.drawText(QRect(5, 5, width() - 5, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_heading);
    painter.setFont(FontFromLogFont(PanelFont(-12)));
    painter.drawText(QRect(5, 24, width() - 5, 18), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_hint);
}

bool CCreateHeadTail::eventFilter(QObject* watched, QEvent* event)
{
    // "Name" takes a third of the list's width, "Description" the rest.
    if (watched == m_list && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_list->header()->resizeSection(0, m_list->width() / 3);
    return QWidget::eventFilter(watched, event);
}

int CCreateHeadTail::TextLength() const
{
    // The count is in UTF-16 units of the stored text and includes the separator: "Hello" and
    // "World" count 12. It is 0 when CollectTitle gives nothing.
    const std::optional<TitleAttributes> title = CollectTitle(Values());
    return title ? static_cast<int>(title->secondText.size()) : 0;
}

void CCreateHeadTail::FollowSecondLine()
{
    // This only acts for a one-line kind with a non-empty second line.
    if (SelectedKind() != catalogue::kOneLineTitle || m_secondLine->text().isEmpty())
        return;
    // Looks for a two-line animation with the same name as the current one; with no match the kind
    // stays one line, and UpdateNotice warns that the second line will not show.
    const std::u16string name = Values().animationName;
    const auto names = TitleAnimationNames(catalogue::kTwoLineTitle);
    for (const int id : OfferedTitleEffects(catalogue::kTwoLineTitle)) {
        if (QString::fromUtf8(names[static_cast<std::size_t>(id)]).toStdU16String() == name) {
            SelectKind(catalogue::kTwoLineTitle);
            SelectAnimation(id);
            return;
        }
    }
}

QString CCreateHeadTail::Notice() const
{
    return m_notice->text();
}

void CCreateHeadTail::UpdateNotice()
{
    QStringList lines;
    const int length = TextLength();
    const int limit = static_cast<int>(ProjectFile::kMaxTitleChars);
    // Example: a text 5 units over the limit asks the user to shorten it by 5.
    if (length > limit) {
        lines << QStringLiteral("The text is %1 characters long, but a title keeps at most %2: "
                                "shorten it by %3.")
                     .arg(length)
                     .arg(limit)
                     .arg(length - limit);
    } else if (length > 0) {
        lines << QStringLiteral("%1 of %2 characters.").arg(length).arg(limit);
    }
    // The dropped-line warning never appears at the movie's end, where the credits page is shown
    // instead of the line edits.
    if (m_placement != TitlePlacement::MovieEnd && SelectedKind() == catalogue::kOneLineTitle &&
        !m_secondLine->text().isEmpty()) {
        lines << QStringLiteral("\"%1\" shows one line: the second line will not show. Choose \"%2\" to show "
                                "both lines.")
                     .arg(QString::fromStdU16String(Values().animationName), kTwoLines);
    }
    // The Done message comes last and stays until OpenTitleEditor clears it.
    if (!m_doneNotice.isEmpty())
        lines << m_doneNotice;
    m_notice->setText(lines.join(QLatin1Char('\n')));
}
