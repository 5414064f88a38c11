// The player bar: its controls, texts and layout, and the commands its real
// buttons and slider give under synthetic mouse and key events.
#include "preview/DialogPlayerBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each button command by name in call order, and each seek fraction in a separate list, so
// tests can check both the sequence and the values.
class RecordingCommands : public IPlayerBarCommands {
public:
    void Play() override { calls.push_back("Play"); }
    void Pause() override { calls.push_back("Pause"); }
    void Stop() override { calls.push_back("Stop"); }
    void PreviousFrame() override { calls.push_back("PreviousFrame"); }
    void NextFrame() override { calls.push_back("NextFrame"); }
    void SeekTo(float fraction) override { seeks.push_back(fraction); }
    std::vector<std::string> calls;
    std::vector<float> seeks;
};

class PlayerBar : public ::testing::Test {
protected:
    // The bar is shown and exposed before each test, so synthetic mouse and key events reach real
    // widgets and isVisible reports what is on screen.
    void SetUp() override
    {
        bar.resize(640, kPlayerBarHeight);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    // Asks the slider's own style for the handle rectangle, from an option filled with the
    // slider's current range, position and value. A press at its centre then lands on the thumb,
    // whatever style draws it.
    QPoint ThumbCentre() const
    {
        QStyleOptionSlider option;
        option.initFrom(bar.Slider());
        option.orientation = Qt::Horizontal;
        option.minimum = bar.Slider()->minimum();
        option.maximum = bar.Slider()->maximum();
        option.sliderPosition = bar.Slider()->sliderPosition();
        option.sliderValue = bar.Slider()->value();
        return bar.Slider()
            ->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar.Slider())
            .center();
    }

    RecordingCommands commands;
    CDialogPlayerBar bar{&commands};
};

TEST_F(PlayerBar, StartsAtZeroWithItsControls)
{
    EXPECT_EQ(bar.Slider()->minimum(), 0);
    EXPECT_EQ(bar.Slider()->maximum(), 100);
    EXPECT_EQ(bar.Slider()->value(), 0);
    EXPECT_EQ(bar.TimeDisplay()->text(), "00:00:00:000/00:00:00:000");
    EXPECT_EQ(bar.TimeDisplay()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // The two frame-step buttons exist with their captions but start hidden; Play, Pause and Stop
    // are visible.
    const struct {
        int id;
        const char* caption;
        bool visible;
    } buttons[] = {
        {PlayerBarId::Play, "Play", true},
        {PlayerBarId::Pause, "Pause", true},
        {PlayerBarId::Stop, "Stop", true},
        {PlayerBarId::PreviousFrame, "上一帧", false},
        {PlayerBarId::NextFrame, "下一帧", false},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(bar.Button(b.id), nullptr) << b.id;
        EXPECT_EQ(bar.Button(b.id)->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(bar.Button(b.id)->isVisible(), b.visible) << b.caption;
    }
}

TEST_F(PlayerBar, ProgressMovesTheSliderAndWritesBothTimes)
{
    const struct {
        float fraction;
        std::int64_t position;
        std::int64_t duration;
        int slider;
        const char* text;
    } cases[] = {
        {0.5f, 30505, 61010, 50, "00:00:30:505/00:01:01:010"},
        {0.999f, 999, 1000, 99, "00:00:00:999/00:00:01:000"},
        {1.5f, 1500, 1000, 100, "00:00:01:500/00:00:01:000"},  // kept within the range by the slider
        {0.25f, 9000000, 36000000, 25, "02:30:00:000/010:00:00:000"},  // ten hours: three hour digits
    };
    // Each case gives the fraction, the position and duration in ms, the expected slider value and
    // the expected text. 0.999 gives 99, not 100. 1.5 is held at the maximum of 100. 9000000 ms is
    // 2 h 30 min and keeps two hour digits, while 36000000 ms is 10 h and takes three.
    for (const auto& c : cases) {
        bar.SetProgress(c.fraction, c.position, c.duration);
        EXPECT_EQ(bar.Slider()->value(), c.slider) << c.text;
        EXPECT_EQ(bar.TimeDisplay()->text().toStdString(), c.text);
    }
    EXPECT_TRUE(commands.seeks.empty()) << "setting the position does not seek";
    // ResetTime brings both the slider and the text back to zero.
    bar.ResetTime();
    EXPECT_EQ(bar.Slider()->value(), 0);
    EXPECT_EQ(bar.TimeDisplay()->text(), "00:00:00:000/00:00:00:000");
}

TEST_F(PlayerBar, ButtonsGiveTheirCommands)
{
    QTest::mouseClick(bar.Button(PlayerBarId::Play), Qt::LeftButton);
    // Pause takes clicks only when enabled, and being told the bar plays is what enables it.
    bar.SetPlaying(true);  // the preview says so once it plays
    QTest::mouseClick(bar.Button(PlayerBarId::Pause), Qt::LeftButton);
    // Progress is set before Stop so that Stop's reset shows on the slider and the text.
    bar.SetProgress(0.4f, 400, 1000);
    QTest::mouseClick(bar.Button(PlayerBarId::Stop), Qt::LeftButton);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"Play", "Pause", "Stop"}));
    EXPECT_EQ(bar.Slider()->value(), 0) << "Stop resets the time";
    EXPECT_EQ(bar.TimeDisplay()->text(), "00:00:00:000/00:00:00:000");
    // The frame steps are never shown, but wired like the others.
    bar.Button(PlayerBarId::PreviousFrame)->click();
    bar.Button(PlayerBarId::NextFrame)->click();
    EXPECT_EQ(commands.calls.back(), "NextFrame");
    EXPECT_EQ(commands.calls[commands.calls.size() - 2], "PreviousFrame");
}

TEST_F(PlayerBar, DraggingTheThumbSeeksAllTheWayButNotOnRelease)
{
    // The press starts on the thumb's centre, and two moves drag it 100 and then 300 pixels right.
    // Each move seeks, and later seeks are larger. The last seek equals the slider position
    // divided by its 100-step range.
    const QPoint start = ThumbCentre();
    QTest::mousePress(bar.Slider(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(bar.Slider(), start + QPoint(100, 0));
    QTest::mouseMove(bar.Slider(), start + QPoint(300, 0));
    ASSERT_GE(commands.seeks.size(), 2u);
    const std::size_t whileDragging = commands.seeks.size();
    EXPECT_GT(commands.seeks.back(), commands.seeks.front());
    EXPECT_NEAR(commands.seeks.back(), bar.Slider()->sliderPosition() / 100.0f, 1e-6);
    // Releasing where the last move ended must add no seek.
    QTest::mouseRelease(bar.Slider(), Qt::LeftButton, Qt::NoModifier, start + QPoint(300, 0));
    EXPECT_EQ(commands.seeks.size(), whileDragging) << "the release does not seek again";
}

TEST_F(PlayerBar, KeysOnTheSliderSeek)
{
    bar.Slider()->setFocus();
    // Right steps one of 100, a seek of 0.01; End jumps to the maximum, 1.0.
    QTest::keyClick(bar.Slider(), Qt::Key_Right);
    ASSERT_EQ(commands.seeks.size(), 1u);
    EXPECT_FLOAT_EQ(commands.seeks.back(), 0.01f);
    QTest::keyClick(bar.Slider(), Qt::Key_End);
    EXPECT_FLOAT_EQ(commands.seeks.back(), 1.0f);
}

TEST_F(PlayerBar, SeekingIsEnabledWithPauseAndNeverTakesPlayOrStop)
{
    // Pause needs both seeking and playing. With seeking off it stays disabled, and turning
    // seeking on alone is not enough. SetPlaying(true) enables it, and turning either off disables
    // it again. Play and Stop never change with seeking.
    bar.EnableSeeking(false);
    EXPECT_FALSE(bar.Slider()->isEnabled());
    EXPECT_FALSE(bar.Button(PlayerBarId::Pause)->isEnabled());
    EXPECT_TRUE(bar.Button(PlayerBarId::Play)->isEnabled());
    EXPECT_TRUE(bar.Button(PlayerBarId::Stop)->isEnabled());
    QTest::mouseClick(bar.Button(PlayerBarId::Pause), Qt::LeftButton);
    EXPECT_TRUE(commands.calls.empty()) << "a disabled Pause gives nothing";
    bar.EnableSeeking(true);
    EXPECT_TRUE(bar.Slider()->isEnabled());
    EXPECT_FALSE(bar.Button(PlayerBarId::Pause)->isEnabled()) << "nothing plays that Pause could pause";
    bar.SetPlaying(true);
    EXPECT_TRUE(bar.Button(PlayerBarId::Pause)->isEnabled());
    bar.EnableSeeking(false);
    EXPECT_FALSE(bar.Button(PlayerBarId::Pause)->isEnabled());
    bar.EnableSeeking(true);
    EXPECT_TRUE(bar.Button(PlayerBarId::Pause)->isEnabled());
    bar.SetPlaying(false);
    EXPECT_FALSE(bar.Button(PlayerBarId::Pause)->isEnabled());
}

TEST_F(PlayerBar, LaysOutItsControlsFromTheBottom)
{
    // At 700 wide, the slider spans 5 to 695 at y 2. The buttons share a row 5 pixels above the
    // bottom: Play, Stop and then Pause from the left, with 5-pixel gaps. The time display sits 10
    // pixels from the right edge and 5 below the button row. The frame buttons are counted from
    // the right.
    bar.resize(700, kPlayerBarHeight);
    QCoreApplication::processEvents();
    const QSize button = bar.Button(PlayerBarId::Play)->size();
    const int w = button.width();
    const int y = kPlayerBarHeight - button.height() - 5;
    EXPECT_EQ(bar.Slider()->geometry().topLeft(), QPoint(5, 2));
    EXPECT_EQ(bar.Slider()->width(), 690);
    EXPECT_EQ(bar.Button(PlayerBarId::Play)->pos(), QPoint(5, y));
    EXPECT_EQ(bar.Button(PlayerBarId::Stop)->pos(), QPoint(5 + w + 5, y));
    EXPECT_EQ(bar.Button(PlayerBarId::Pause)->pos(), QPoint(5 + 2 * w + 10, y));
    EXPECT_EQ(bar.TimeDisplay()->pos(), QPoint(700 - bar.TimeDisplay()->width() - 10, y + 5));
    EXPECT_EQ(bar.Button(PlayerBarId::NextFrame)->pos(), QPoint(700 - w - 5, y));
    EXPECT_EQ(bar.Button(PlayerBarId::PreviousFrame)->pos(), QPoint(700 - 2 * w - 10, y));
    EXPECT_EQ(bar.Button(PlayerBarId::Play)->size(), bar.Button(PlayerBarId::Stop)->size());
    // The time display is at least as wide as the widest text, with three-digit hours on both
    // sides.
    const QFontMetrics metrics(bar.TimeDisplay()->font());
    EXPECT_GE(bar.TimeDisplay()->width(), metrics.horizontalAdvance("010:00:00:000/010:00:00:000"));
}

// In a narrow preview column the time cannot stand beside the buttons: it
// moves to the right of a shorter slider, and no two controls overlap.
TEST_F(PlayerBar, ANarrowBarKeepsItsControlsApart)
{
    bar.show();
    // At each of the three widths, from narrow to wide, every visible direct child must lie inside
    // the bar and overlap no other. Hidden children are left out of the check.
    for (int cx : {320, 420, 700}) {
        bar.resize(cx, kPlayerBarHeight);
        QCoreApplication::processEvents();
        std::vector<const QWidget*> shown;
        for (const QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown.push_back(child);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(QRect(0, 0, cx, kPlayerBarHeight).contains(shown[i]->geometry()))
                << cx << " " << shown[i]->objectName().toStdString();
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << cx << " " << shown[i]->objectName().toStdString() << " / "
                    << shown[j]->objectName().toStdString();
        }
    }
}

}  // namespace
