/*
 * Builds and runs the timeline window: a row of command buttons sized from dialog-unit templates,
 * right-aligned track labels in the left margin, the editing surface and a horizontal scroll bar
 * below it. The dialog keeps its own scroll position and limit and copies them into the surface's
 * editor, whose offset stays the reference after a zoom or an undo. Button clicks, keys and the
 * wheel become commands that first make the timeline the active area and then drive the editor or
 * the preview. Each resize lays the surface out, recomputes the scroll range and then moves the
 * labels to the new track rectangles.
 */
#include "editing/TimeLineDialog.h"

#include "model/MediaKind.h"
#include "model/TrackTable.h"
#include "platform/DeviceContext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One button of the template: its control id, its caption and its geometry in dialog units, which
// FromDialogUnits turns into pixels.
struct ButtonTemplate {
    int id;
    const char* caption;
    int x, y, w, h;  // dialog units
};

constexpr ButtonTemplate kButtons[] = {
    {TimeLineControl::ZoomIn, "Timeline Zoom In", 0, 0, 57, 14},
    {TimeLineControl::ZoomOut, "Timeline Zoom Out", 57, 0, 63, 14},
    {TimeLineControl::Rewind, "Rewind", 121, 0, 28, 14},
    {TimeLineControl::Play, "Play", 150, 0, 20, 14},
    {TimeLineControl::Flip, "Vertical rotate Frame ", 170, 0, 75, 14},
    {TimeLineControl::IncreaseLength, "Increase Timeline Length", 245, 0, 84, 14},
};

struct LabelTemplate {
    int id;
    std::string_view caption;
};

// Captions come from Tracks::Label at compile time; the order must match TrackLabelPlaces::labels,
// because PlaceLabels pairs the two by position.
constexpr LabelTemplate kLabels[] = {
    {TimeLineControl::LabelVideo, Tracks::Label(TrackType::Video)},
    {TimeLineControl::LabelTransition, Tracks::Label(TrackType::Transition)},
    {TimeLineControl::LabelPip, Tracks::Label(TrackType::VideoPip)},
    {TimeLineControl::LabelAudio1, Tracks::Label(TrackType::Audio1)},
    {TimeLineControl::LabelAudio2, Tracks::Label(TrackType::Audio2)},
    {TimeLineControl::LabelMusic, Tracks::Label(TrackType::Music)},
    {TimeLineControl::LabelTitleOverlay, Tracks::Label(TrackType::TitleOverlay)},
};

// Dialog units of the template's font (base units 6 x 13 pixels).
QRect FromDialogUnits(int x, int y, int w, int h)
{
    // Horizontal units are quarters of the 6-pixel base width and vertical ones eighths of the
    // 13-pixel base height; Zoom Out's {57, 0, 63, 14} becomes x 85, y 0, width 94, height 22,
    // with integer division dropping the fractions.
    return {x * 6 / 4, y * 13 / 8, w * 6 / 4, h * 13 / 8};
}

// A track lower than its label gives a negative difference, so the label's top lands above the
// track's top: a 10-pixel track with a 16-pixel label gives Half(-6) = -3.
int Half(int v) { return v / 2; }  // truncated toward zero

// The template's captions were measured in a narrower font than ours: the
// font shrinks (condensed first) until the text fits the room.
QFont FittingFont(const QFont& base, const QString& text, int room)
{
    QFont font(base);
    font.setFamily(DefaultSansFamily());
    font.setStretch(QFont::Condensed);
    // Sizes are tried from 11 down to 7 pixels and the first that fits wins; when none fits, the
    // loop ends with 7 set, so the returned font can still be wider than the room.
    for (int size = 11; size >= 7; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    return font;
}

}  // namespace

// Walks a running y down from below the ruler, adding each track's height from the editor's
// current layout in the fixed order Video, Transition, picture-in-picture, Hidden, Audio1, Audio2,
// Music, HiddenMusic, TitleOverlay; the result only makes sense after the editor's Resize has laid
// the tracks out.
TrackLabelPlaces PlaceTrackLabels(const CTimeLineEditor& editor, int hl)
{
    auto H = [&](std::int32_t type) {
        const RECT r = editor.TrackRect(type);
        return r.bottom - r.top;
    };
    TrackLabelPlaces places;
    int y = CTimeLineDialog::kSurfaceTop + CTimeLineEditor::kRulerHeight;
    // The Video label is centred on its track: with the surface top at 25, a 15-pixel ruler, a
    // 40-pixel track and a 16-pixel label, its top is 25 + 15 + 12 = 52.
    places.labels[0] = y + Half(H(TrackType::Video) - hl);
    y += H(TrackType::Video);
    places.labels[1] = y + Half(H(TrackType::Transition) - hl);
    // From here on, each mark is taken between two half-height steps: y gains half of a track's
    // height, the mark is recorded, then y gains the other half, so the label's top, not its
    // centre, is placed at that point.
    y += Half(H(TrackType::Transition));
    y += Half(H(TrackType::VideoPip));
    places.labels[2] = y;
    y += Half(H(TrackType::VideoPip));
    y += Half(H(TrackType::Hidden));
    places.hiddenHigh = y;
    y += Half(H(TrackType::Hidden));
    int index = 3;
    // The three audio-like tracks are walked in label order and fill labels[3] to labels[5].
    for (std::int32_t type : {TrackType::Audio1, TrackType::Audio2, TrackType::Music}) {
        y += Half(H(type));
        places.labels[index++] = y;
        y += Half(H(type));
    }
    y += Half(H(TrackType::HiddenMusic));
    places.hiddenLow = y;
    y += Half(H(TrackType::HiddenMusic));
    // The title overlay's label top sits three quarters of the way down its track, 30 pixels into
    // a 40-pixel track.
    y += 3 * H(TrackType::TitleOverlay) / 4;
    places.labels[6] = y;
    return places;
}

// Creates the child widgets from the templates and keeps them in maps keyed by control id, so
// Button, Label and HiddenControl can find them; then it creates the surface and the scroll bar
// and wires their signals.
CTimeLineDialog::CTimeLineDialog(CActiveArea& activeArea, QWidget* parent, std::unique_ptr<CMediaMaker> maker)
    : QWidget(parent), m_activeArea(activeArea)
{
    setObjectName(QStringLiteral("164"));
    setFocusPolicy(Qt::StrongFocus);

    for (const ButtonTemplate& t : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(t.caption), this);
        // The control id doubles as the object name, so findChild can also locate a widget by its
        // id.
        button->setObjectName(QString::number(t.id));
        button->setGeometry(FromDialogUnits(t.x, t.y, t.w, t.h));
        // The room is the button's pixel width less 12: "Rewind", 28 dialog units or 42 pixels
        // wide, gets 30 pixels for its caption.
        button->setFont(FittingFont(font(), button->text(), button->width() - 12));
        // Keys stay with the timeline (Space plays, it never presses a button).
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons[t.id] = button;
    }
    // Every label takes the font that fits the longest, the inset track's.
    const auto text = [](std::string_view caption) {
        return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    };
    // The room is the margin left of the surface less 8, that is 117 pixels.
    const QFont labelFont = FittingFont(font(), text(Tracks::Label(TrackType::VideoPip)), kSurfaceLeft - 8);
    for (const LabelTemplate& t : kLabels) {
        auto* label = new QLabel(text(t.caption), this);
        label->setObjectName(QString::number(t.id));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(labelFont);
        m_labels[t.id] = label;
    }
    // Controls of the template that are never shown.
    for (int id : {TimeLineControl::HiddenLow, TimeLineControl::HiddenHigh}) {
        auto* hidden = new QWidget(this);
        hidden->setObjectName(QString::number(id));
        hidden->hide();
        m_hidden[id] = hidden;
    }

    // The surface owns the editor, and Editor() and Step() go through it, so it has to exist
    // before anything below calls them.
    m_surface = new CTimeLiningEditEffectDialog(activeArea, this, std::move(maker));
    m_surface->show();
    // The wheel over the surface scrolls and zooms the timeline.
    m_surface->installEventFilter(this);
    // After the editor's length changes, UpdateScrollRange recomputes the bar's range from the
    // window's current width.
    Editor().SetLengthChanged([this] { UpdateScrollRange(); });

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QString::number(TimeLineControl::ScrollBar));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // The thumb moves the timeline when it is released, not while dragged.
    m_scrollBar->setTracking(false);
    // The range stays empty until the first layout computes the limit.
    m_scrollBar->setRange(0, 0);
    m_scrollBar->setPageStep(kScrollPage);
    // Qt copies the slider position into the value after actionTriggered, so setting the position
    // here replaces Qt's own step. Arrow and page clicks move by exactly one second of timeline at
    // the current zoom, clamped to 0 and the limit, and a zero limit leaves the position where it
    // was.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        int position = m_scrollPosition;
        if (m_scrollLimit > 0) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
            case QAbstractSlider::SliderPageStepSub: position = std::max(0, m_scrollPosition - Step()); break;
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderPageStepAdd:
                position = std::min(m_scrollLimit, m_scrollPosition + Step());
                break;
            // A move is honoured only while the thumb is not held; during a drag the old position
            // is written back.
            case QAbstractSlider::SliderMove:
                if (!m_scrollBar->isSliderDown())
                    position = m_scrollBar->sliderPosition();
                break;
            default: break;
            }
        }
        m_scrollBar->setSliderPosition(position);
    });
    // SetScrollRange and ScrollBy set the value themselves and raise m_settingScroll so the change
    // is not applied twice; every other value change reaches the editor here.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_settingScroll)
            ApplyScrollPosition(value);
    });

    connect(m_buttons[TimeLineControl::ZoomIn], &QPushButton::clicked, this, [this] { Zoom(true); });
    connect(m_buttons[TimeLineControl::ZoomOut], &QPushButton::clicked, this, [this] { Zoom(false); });
    connect(m_buttons[TimeLineControl::Rewind], &QPushButton::clicked, this, [this] { Rewind(); });
    connect(m_buttons[TimeLineControl::Play], &QPushButton::clicked, this, [this] { Play(); });
    connect(m_buttons[TimeLineControl::Flip], &QPushButton::clicked, this, [this] { ToggleFlip(); });
    connect(m_buttons[TimeLineControl::IncreaseLength], &QPushButton::clicked, this, [this] { IncreaseLength(); });
}

CTimeLineDialog::~CTimeLineDialog() = default;

void CTimeLineDialog::SetPreview(IPreview* preview)
{
    m_preview = preview;
    Editor().SetPreview(preview);
}

QPushButton* CTimeLineDialog::Button(int id) const
{
    const auto it = m_buttons.find(id);
    // An unknown id yields null instead of inserting an entry, as operator[] on the map would.
    return it == m_buttons.end() ? nullptr : it->second;
}

QLabel* CTimeLineDialog::Label(int id) const
{
    const auto it = m_labels.find(id);
    return it == m_labels.end() ? nullptr : it->second;
}

QWidget* CTimeLineDialog::HiddenControl(int id) const
{
    const auto it = m_hidden.find(id);
    return it == m_hidden.end() ? nullptr : it->second;
}

int CTimeLineDialog::Step() const
{
    // One step is one second of timeline in pixels at the current zoom; before the surface exists,
    // it falls back to the base rate.
    return m_surface ? m_surface->Editor().PixelsPerSecond() : kBasePixelsPerSecond;
}

// ---------------------------------------------------------------- layout

void CTimeLineDialog::resizeEvent(QResizeEvent*)
{
    LayOut(width(), height());
}

void CTimeLineDialog::LayOut(int cx, int cy)
{
    // The surface starts at (125, 25) and is 45 pixels shorter than the window, which leaves 25
    // pixels for the buttons above and 20 for the bar below. A 300-pixel-high window gets a
    // surface from 25 to 280 and a bar from 280 to 300; sizes are clamped at zero for tiny
    // windows.
    m_surface->setGeometry(kSurfaceLeft, kSurfaceTop, std::max(0, cx - kSurfaceLeft), std::max(0, cy - 45));
    // Only the top 20 pixels of the bar lie inside the window.
    m_scrollBar->setGeometry(kSurfaceLeft, cy - 20, std::max(0, cx - kSurfaceLeft), 20);
    // The surface lays out its tracks on its own resize; the labels follow them.
    Editor().Resize(m_surface->width(), m_surface->height());
    // The range uses the width beside the margin, the same width the surface was just given when
    // the window is wider than 125 pixels.
    SetScrollRange(cx - kSurfaceLeft);
    PlaceLabels();
}

void CTimeLineDialog::SetScrollRange(int clientWidth)
{
    const std::int64_t total = static_cast<std::int64_t>(Step()) * Editor().LengthSeconds();
    // The limit is the timeline's pixel length less the visible width and is never negative. At 40
    // pixels per second, 240 seconds is 9600 pixels, and with 875 pixels visible the limit is
    // 8725; a timeline shorter than the view gives 0, so the bar cannot move.
    m_scrollLimit = static_cast<int>(std::max<std::int64_t>(0, total - clientWidth));
    // The surface's offset is the position (zoom and undo change it there).
    m_scrollPosition = Editor().ScrollOffset();
    {
        m_settingScroll = true;
        // A Qt bar's maximum is the last position itself (the page is drawn
        // as the thumb, not added to the range): the thumb stops at the limit.
        m_scrollBar->setRange(0, m_scrollLimit);
        m_scrollBar->setPageStep(kScrollPage);
        m_scrollBar->setValue(m_scrollPosition);
        m_settingScroll = false;
    }
    // setValue clamps to the new range, so the value is read back and pushed into the editor; an
    // offset beyond a smaller limit, for example after the window widens, is pulled back to that
    // limit.
    m_scrollPosition = m_scrollBar->value();
    Editor().SetScrollOffset(m_scrollPosition);
}

void CTimeLineDialog::UpdateScrollRange()
{
    SetScrollRange(width() - kSurfaceLeft);
}

void CTimeLineDialog::PlaceLabels()
{
    // All labels share one font, so the picture-in-picture caption, the one the font was fitted
    // to, stands for them all.
    const QLabel* widest = m_labels[TimeLineControl::LabelPip];
    const QFontMetrics metrics(widest->font());
    // Each label is two pixels taller than a line of its font, and PlaceTrackLabels centres the
    // Video and Transition labels using this same height.
    const int hl = metrics.height() + 2;
    // The width is the caption's advance plus 4, capped at 121, so a label at x 2 ends before the
    // surface at 125.
    const int wl = std::min(kSurfaceLeft - 4, metrics.horizontalAdvance(widest->text()) + 4);
    const TrackLabelPlaces places = PlaceTrackLabels(Editor(), hl);
    int i = 0;
    for (const LabelTemplate& t : kLabels)
        m_labels[t.id]->setGeometry(2, places.labels[static_cast<std::size_t>(i++)], wl, hl);
    m_hidden[TimeLineControl::HiddenHigh]->move(2, places.hiddenHigh);
    m_hidden[TimeLineControl::HiddenLow]->move(2, places.hiddenLow);
    for (auto& [id, label] : m_labels)
        label->update();
}

void CTimeLineDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kBackground));
}

// ---------------------------------------------------------------- scrolling

void CTimeLineDialog::ApplyScrollPosition(int position)
{
    m_scrollPosition = position;
    Editor().SetScrollOffset(position);
}

void CTimeLineDialog::ScrollAction(int action)
{
    m_scrollBar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

void CTimeLineDialog::ScrollBy(std::int64_t delta)
{
    const std::int64_t wanted = m_scrollPosition + delta;
    // The sum is taken in 64 bits and clamped to the bar's range before narrowing to int, so a
    // large delta cannot overflow the position.
    const int position = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, m_scrollBar->maximum()));
    // The bar is moved under the guard, and the position is then applied to the editor once.
    m_settingScroll = true;
    m_scrollBar->setValue(position);
    m_settingScroll = false;
    ApplyScrollPosition(position);
}

void CTimeLineDialog::SetPlayCursorMs(std::int64_t ms)
{
    CTimeLineEditor& editor = Editor();
    // The cursor's timeline x is ms times pixels per second over 1000: 2500 ms at 40 pixels per
    // second is 100 pixels.
    const std::int64_t cursor = ms * editor.PixelsPerSecond() / 1000;
    editor.SetPlayCursor(cursor);
    const std::int64_t width = editor.ClientWidth();
    const std::int64_t scroll = editor.ScrollOffset();
    // The view follows only once the cursor's x is beyond the client width. A cursor past the
    // right edge ends up 100 pixels inside it: with width 800, offset 0 and cursor 900, the view
    // scrolls by 200 and the cursor shows at 700. A cursor left of the view ends up 100 pixels
    // from the left edge, subject to ScrollBy's clamping.
    if (cursor > width) {
        if (cursor - scroll > width)
            ScrollBy(cursor - scroll - width + 100);
        else if (cursor - scroll < 0)
            ScrollBy(cursor - scroll - 100);
    }
    m_surface->update();
}

// ---------------------------------------------------------------- commands

void CTimeLineDialog::EnterTimeline()
{
    // From another pane's preview the timeline's picture at the cursor shows.
    if (m_activeArea.Mode() != PlayerMode::Timeline)
        Editor().ShowTimelineInPreview();
    else
        m_activeArea.Set(PlayerMode::Timeline);
}

void CTimeLineDialog::Zoom(bool in)
{
    EnterTimeline();
    // The range is updated after the zoom because both Step and the editor's offset changed; the
    // snapshot is taken here because the editor's Zoom takes none, which makes the zoom a step of
    // the history.
    Editor().Zoom(in);
    UpdateScrollRange();
    Editor().Timeline().TakeSnapshot();
    m_surface->update();
}

void CTimeLineDialog::IncreaseLength()
{
    EnterTimeline();
    // SetLengthSeconds updates the scroll range.
    Editor().SetLengthSeconds(Editor().LengthSeconds() + 240);
}

void CTimeLineDialog::Rewind()
{
    m_activeArea.Set(PlayerMode::Timeline);
    Editor().SetPlayCursor(0);
    // The preview is seeked only while the timeline is not playing; during playback, only the
    // cursor moves.
    if (m_preview && !m_preview->IsTimelinePlaying())
        m_preview->SeekTimelineMs(0);
}

void CTimeLineDialog::GoToEnd()
{
    m_activeArea.Set(PlayerMode::Timeline);
    const std::int64_t end = Editor().PlaybackLengthMs();
    // The end, in ms, becomes a cursor x by the same formula as SetPlayCursorMs.
    Editor().SetPlayCursor(end * Editor().PixelsPerSecond() / 1000);
    if (m_preview && !m_preview->IsTimelinePlaying())
        m_preview->SeekTimelineMs(end);
}

void CTimeLineDialog::StepFrame(int direction)
{
    m_activeArea.Set(PlayerMode::Timeline);
    if (m_preview && !m_preview->IsTimelinePlaying())
        m_preview->StepTimelineFrame(direction);
}

void CTimeLineDialog::Play()
{
    m_activeArea.Set(PlayerMode::Timeline);
    if (m_preview)
        m_preview->Play();
}

void CTimeLineDialog::PauseTimeline()
{
    if (m_preview)
        m_preview->PauseTimeline();
}

void CTimeLineDialog::ToggleFlip()
{
    // Flip does nothing unless the timeline is the active area and a flip target has been set.
    if (m_activeArea.Mode() == PlayerMode::Timeline && m_flip)
        m_flip->ToggleFlip();
}

void CTimeLineDialog::PlayOrPause()
{
    // Space pauses only a timeline that is both active and playing; in every other case it plays,
    // which also makes the timeline active.
    if (m_preview && m_activeArea.Mode() == PlayerMode::Timeline && m_preview->IsTimelinePlaying())
        PauseTimeline();
    else
        Play();
}

// ---------------------------------------------------------------- preview host

std::unique_ptr<CTimeLineZone> CTimeLineDialog::TrackItemsForPlayback()
{
    return Editor().TrackItemsForPlayback();
}

void CTimeLineDialog::SetMainVideoPlaying(bool playing)
{
    // The flip button is enabled only while the preview reports its main video playing.
    m_buttons[TimeLineControl::Flip]->setEnabled(playing);
}

bool CTimeLineDialog::event(QEvent* event)
{
    // The preview's message arrives as a custom event type. It is consumed even when the cast
    // fails, and an LParam above zero means the main video is playing.
    if (event->type() == static_cast<QEvent::Type>(CMainVideoPlayingEvent::kType)) {
        if (const auto* message = dynamic_cast<const CMainVideoPlayingEvent*>(event))
            SetMainVideoPlaying(message->LParam() > 0);
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------- mouse, keys

bool CTimeLineDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_surface && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Returning whether wheelEvent accepted the event lets an ignored one, with no angle,
        // still reach the surface.
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void CTimeLineDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EnterTimeline();
    QWidget::mousePressEvent(event);
}

void CTimeLineDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete: Editor().DeleteSelected(); break;
    case Qt::Key_Space: PlayOrPause(); break;
    case Qt::Key_Home: Rewind(); break;
    case Qt::Key_End: GoToEnd(); break;
    case Qt::Key_Left: StepFrame(-1); break;
    case Qt::Key_Right: StepFrame(+1); break;
    case Qt::Key_Escape: Editor().CancelGesture(); break;
    // Unhandled keys go to QWidget and return before the accept below, so they can propagate to
    // the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CTimeLineDialog::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // The vertical angle is preferred, and the horizontal one is used when it is zero, so a
    // sideways wheel scrolls too.
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0) {
        event->ignore();
        return;
    }
    // With Ctrl, turning the wheel away zooms in. Without it, turning away scrolls back one step
    // and turning toward scrolls forward, through the same path as the bar's arrows.
    if (event->modifiers() & Qt::ControlModifier)
        Zoom(amount > 0);
    else
        ScrollAction(amount > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}
