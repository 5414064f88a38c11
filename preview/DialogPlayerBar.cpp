#include "preview/DialogPlayerBar.h"

#include "model/TimeTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>

#include <algorithm>

namespace {

// The buttons' size on the bar's template.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QPushButton* MakeButton(QWidget* parent, const QString& caption, int id)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

CDialogPlayerBar::CDialogPlayerBar(IPlayerBarCommands* commands, QWidget* parent)
    : QWidget(parent), m_commands(commands)
{
    setAutoFillBackground(true);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("slider%1").arg(PlayerBarId::Slider));
    m_slider->setRange(0, 100);
    m_slider->setValue(0);
    m_slider->setPageStep(10);
    m_play = MakeButton(this, QStringLiteral("Play"), PlayerBarId::Play);
    m_pause = MakeButton(this, QStringLiteral("Pause"), PlayerBarId::Pause);
    m_stop = MakeButton(this, QStringLiteral("Stop"), PlayerBarId::Stop);
    m_previousFrame = MakeButton(this, QString::fromUtf8("上一帧"), PlayerBarId::PreviousFrame);
    m_nextFrame = MakeButton(this, QString::fromUtf8("下一帧"), PlayerBarId::NextFrame);
    // The frame steps are wired like the others but never offered.
    m_previousFrame->hide();
    m_nextFrame->hide();
    m_time = new QLabel(QString::fromLatin1(ZeroTimeText()), this);
    m_time->setObjectName(QStringLiteral("time%1").arg(PlayerBarId::TimeDisplay));
    m_time->setAlignment(Qt::AlignCenter);
    // Wide enough for three hour digits.
    m_time->setFixedSize(m_time->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00:000/000:00:00:000")) + 8,
                         m_time->sizeHint().height());

    QObject::connect(m_play, &QPushButton::clicked, this, [this] { m_commands->Play(); });
    QObject::connect(m_pause, &QPushButton::clicked, this, [this] { m_commands->Pause(); });
    QObject::connect(m_stop, &QPushButton::clicked, this, [this] {
        m_commands->Stop();
        ResetTime();
    });
    QObject::connect(m_previousFrame, &QPushButton::clicked, this, [this] { m_commands->PreviousFrame(); });
    QObject::connect(m_nextFrame, &QPushButton::clicked, this, [this] { m_commands->NextFrame(); });
    QObject::connect(m_slider, &QSlider::actionTriggered, this, [this](int action) { OnSliderAction(action); });
    LayOut(width(), height());
}

QPushButton* CDialogPlayerBar::Button(int id) const
{
    switch (id) {
    case PlayerBarId::Play: return m_play;
    case PlayerBarId::Pause: return m_pause;
    case PlayerBarId::Stop: return m_stop;
    case PlayerBarId::PreviousFrame: return m_previousFrame;
    case PlayerBarId::NextFrame: return m_nextFrame;
    default: return nullptr;
    }
}

QString CDialogPlayerBar::TimeText(std::int64_t positionMs, std::int64_t durationMs)
{
    return QString::fromStdString(FormatClockTime(positionMs) + "/" + FormatClockTime(durationMs));
}

void CDialogPlayerBar::SetProgress(float fraction, std::int64_t positionMs, std::int64_t durationMs)
{
    // The slider keeps a position above its range within it.
    m_slider->setValue(static_cast<int>(fraction * 100));
    m_time->setText(TimeText(positionMs, durationMs));
}

void CDialogPlayerBar::ResetTime()
{
    m_slider->setValue(0);
    m_time->setText(QString::fromLatin1(ZeroTimeText()));
}

void CDialogPlayerBar::EnableSeeking(bool enable)
{
    m_slider->setEnabled(enable);
    m_pause->setEnabled(enable);
}

void CDialogPlayerBar::OnSliderAction(int)
{
    // Every move of the thumb, a click on the groove or a key seeks; the
    // release of the thumb is not an action, so it does not seek again. The
    // position is already the new one when the action is reported.
    m_commands->SeekTo(static_cast<float>(m_slider->sliderPosition() / 100.0));
}

void CDialogPlayerBar::resizeEvent(QResizeEvent* event)
{
    LayOut(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CDialogPlayerBar::LayOut(int cx, int cy)
{
    const int w = m_play->width();
    const int h = m_play->height();
    const int y = cy - h - 5;
    m_play->move(5, y);
    m_stop->move(5 + w + 5, y);
    m_pause->move(5 + 2 * w + 10, y);
    int buttonsEnd = 5 + w;
    for (const QWidget* button : {m_stop, m_pause})
        if (!button->isHidden())
            buttonsEnd = std::max(buttonsEnd, button->geometry().right() + 1);
    const int timeX = cx - m_time->width() - 10;
    if (timeX >= buttonsEnd + 5) {
        m_slider->setGeometry(5, 2, cx - 10, m_slider->sizeHint().height());
        m_time->move(timeX, y + 5);
    } else {
        // A bar too narrow for the time beside the buttons (a small preview
        // column): the time goes to the right of a shorter slider rather than
        // over the buttons.
        const int sliderWidth = std::max(0, cx - 10 - m_time->width() - 5);
        m_slider->setGeometry(5, 2, sliderWidth, m_slider->sizeHint().height());
        m_time->move(cx - m_time->width() - 5, 2);
    }
    m_nextFrame->move(cx - w - 5, y);
    m_previousFrame->move(cx - 2 * w - 10, y);
    update();
}
