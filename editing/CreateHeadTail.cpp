#include "editing/CreateHeadTail.h"

#include "editing/EditingInterfaces.h"
#include "platform/DeviceContext.h"
#include "preview/PlayerMode.h"
#include "render/Catalogues.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr std::u16string_view kSeparator = u"][";
// The heading and the hint are painted above the controls.
constexpr int kControlsTop = 45;

LOGFONTW PanelFont(int height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(u"Asia");
    return lf;
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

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
      m_preview(new QPushButton(QStringLiteral("Preview"), this))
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
    m_list->installEventFilter(this);

    auto* textLayout = new QVBoxLayout(m_textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(m_firstLine);
    textLayout->addWidget(m_secondLine);
    textLayout->addStretch();

    // The pages share one place; the buttons show one at a time.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(5, kControlsTop, 5, 5);
    layout->addWidget(m_kind, 0, 0, 1, 4);
    layout->addWidget(m_list, 1, 0, 1, 4);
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

    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int) { FillList(SelectedKind()); });
    connect(m_kind, &QComboBox::activated, this, [this](int) { m_list->setFocus(); });
    connect(m_done, &QPushButton::clicked, this, &CCreateHeadTail::Done);
    connect(m_cancel, &QPushButton::clicked, this, &CCreateHeadTail::Cancel);
    connect(m_animation, &QPushButton::clicked, this, &CCreateHeadTail::ChangeAnimation);
    connect(m_text, &QPushButton::clicked, this, &CCreateHeadTail::ChangeText);
    connect(m_fontColorButton, &QPushButton::clicked, this, &CCreateHeadTail::ChangeFontAndColor);
    connect(m_preview, &QPushButton::clicked, this, &CCreateHeadTail::Preview);

    FillList(SelectedKind());
    OpenTitleEditor(TitlePlacement::MovieStart);
}

CCreateHeadTail::~CCreateHeadTail() = default;

int CCreateHeadTail::SelectedKind() const
{
    const QString kind = m_kind->currentText();
    if (kind == kOneLine)
        return catalogue::kOneLineTitle;
    if (kind == kTwoLines)
        return catalogue::kTwoLineTitle;
    return catalogue::kCredits;
}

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
    m_list->clear();
    const auto names = TitleAnimationNames(kind);
    const auto descriptions = TitleAnimationDescriptions(kind);
    for (const int id : OfferedTitleEffects(kind)) {
        auto* row = new QTreeWidgetItem(m_list, {Utf8(names[static_cast<std::size_t>(id)]),
                                                 Utf8(descriptions[static_cast<std::size_t>(id)])});
        row->setData(0, Qt::UserRole, id);
    }
}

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

void CCreateHeadTail::OpenTitleEditor(int placement)
{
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
    update();
}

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

    m_look.font = attributes.font;
    m_look.textColour = attributes.textColour;
    m_look.textBackColour = attributes.textBackColour;
    m_look.transparentText = attributes.transparentText;
    m_look.backgroundColour = attributes.backgroundColour;
    m_look.alignment = attributes.alignment;
    m_fontColor->Refresh();
}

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

void CCreateHeadTail::Done()
{
    hide();
    emit finished();
    std::optional<TitleAttributes> title = CollectTitle(Values());
    if (!title)
        return;
    if (m_activeArea)
        m_activeArea->Set(PlayerMode::Timeline);
    if (!m_target)
        return;
    if (m_editing) {
        title->durationMs = m_edited.durationMs;
        m_target->ModifyTitle(m_editedItem, *title);
        return;
    }
    m_target->AddTitleAtCursor(m_placement, *title);
}

void CCreateHeadTail::Cancel()
{
    hide();
    emit finished();
}

void CCreateHeadTail::Preview()
{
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
