// Previews of one collection item, one effect or one transition in the
// preview window: captions, the player of a media file and its progress, and
// the 24-step sample animations.
#include "platform/CxImage.h"
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"
#include "preview/PlayDialog.h"
#include "preview/PlayingWnd.h"
#include "render/VideoEffect.h"
#include "tests/preview/PlayDialogFakes.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

using namespace previewtest;

namespace {

// Uses the shared fake-player fixture; each test puts the area in item mode before showing, as the
// main window would.
class ItemPreview : public PlayDialogFixture {
protected:
    void Show(const std::string& data, int a, int b)
    {
        area.Set(PlayerMode::Item);
        dialog->ShowItem(data, a, b);
    }
    // Writes a 160x120 PNG of one colour into the test folder, so a picture item has a real file
    // to load and compare.
    static std::string Picture(const std::string& name, QColor colour)
    {
        const std::string path = testenv::TempDir() + "/" + name;
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString(path), "PNG");
        return path;
    }
};

TEST_F(ItemPreview, ACollectionPictureShowsWithItsFileNameAsCaption)
{
    const std::string picture = Picture("holiday.png", QColor(200, 10, 10));
    Show(picture, MediaKind::Picture, PreviewSource::Navigator);
    EXPECT_EQ(dialog->StillPath(), picture);
    EXPECT_EQ(dialog->PreviewKindValue(), PreviewKind::MediaFile);
    // The caption is the file name without its extension.
    EXPECT_EQ(dialog->CaptionText(), u"holiday");
    EXPECT_EQ(VideoArea(), Expected(picture));
    // A picture starts no timer, so nothing ticks afterwards.
    dialog->Play();  // a picture plays nothing
    EXPECT_TRUE(dialog->Timers().RunningIds().empty());
    // The collection previews files like the navigator.
    Show(picture, MediaKind::Picture, PreviewSource::Collection);
    EXPECT_EQ(dialog->CaptionText(), u"holiday");
}

TEST_F(ItemPreview, CaptionsOfFilesEffectsAndTransitions)
{
    // Data for a video or audio item is "thumbnail|media": the picture shown comes before the bar,
    // the caption from the file after it. Only the last extension is removed, and a dot in a
    // folder name is not taken for one.
    const struct {
        std::string data;
        int a;
        int b;
        std::u16string caption;
    } cases[] = {
        {"/photos/2024/holiday.avi.jpg", MediaKind::Picture, 1, u"holiday.avi"},
        {"/thumbs/x.jpg|/films/holiday.avi", MediaKind::Video, 1, u"holiday"},
        {"/thumbs/x.jpg|/sound/song.mp3", MediaKind::Audio, 1, u"song"},
        {"noextension", MediaKind::Picture, 1, u"noextension"},
        {"/folder.d/noextension", MediaKind::Picture, 1, u"noextension"},
        {"sample1.dll", 2, PreviewSource::EffectBrowser, u"Video Effects:Fade Out,To Black"},
        {"sample1.dll", 8, PreviewSource::EffectBrowser, u"Video Effects:Grayscale"},
        {"sample1.dll", 1, PreviewSource::TransitionBrowser, u"Video Transitions:擦除 宽向下"},
    };
    for (const auto& c : cases) {
        Show(c.data, c.a, c.b);
        EXPECT_EQ(dialog->CaptionText(), c.caption) << c.data;
    }
}

TEST_F(ItemPreview, AVideoShowsItsPictureThenPlaysWithProgress)
{
    const std::string thumb = Picture("thumb.png", QColor(0, 90, 0));
    Show(thumb + "|/films/holiday.avi", MediaKind::Video, 1);
    EXPECT_EQ(dialog->StillPath(), thumb);
    EXPECT_EQ(dialog->PreviewMediaPath(), "/films/holiday.avi");
    // ShowItem opens the file at offset 0 and stops it again, leaving only the thumbnail on
    // screen.
    EXPECT_EQ(V1().calls, (std::vector<std::string>{"Open /films/holiday.avi 0", "Stop"}));
    EXPECT_EQ(VideoArea(), Expected(thumb));

    // ShowItem left the player closed: Play opens the file again.
    dialog->Play();
    EXPECT_EQ(V1().calls, (std::vector<std::string>{"Open /films/holiday.avi 0", "Stop",
                                                    "Open /films/holiday.avi 0", "Play"}));
    EXPECT_TRUE(dialog->Timers().IsRunning(kItemProgressTimerId));
    EXPECT_EQ(dialog->Timers().Period(kItemProgressTimerId), 200);
    // Worked example: 30305 + 200 ms stepped = 30505, and 30505 / 61010 is exactly half, so the
    // slider reads 50.
    V1().durationMs = 61010;
    V1().positionMs = 30305;
    dialog->StepTo(200);  // the stepped player decodes on by 200 ms, then the bar reads it
    EXPECT_EQ(dialog->PlayerBar().Slider()->value(), 50);
    EXPECT_EQ(dialog->PlayerBar().TimeDisplay()->text().toStdString(), "00:00:30:505/00:01:01:010");

    // The fraction goes to the player as it is, not turned into milliseconds.
    dialog->SeekTo(0.25f);
    EXPECT_EQ(V1().calls.back(), "SeekFraction 0.250000");
    dialog->Pause();
    EXPECT_EQ(V1().State(), PlayerState::Paused);
    // While paused, a seek sends no call, so the last call is still Pause.
    dialog->SeekTo(0.5f);
    EXPECT_EQ(V1().calls.back(), "Pause") << "a paused item is not sought";
    dialog->NextFrame();
    dialog->PreviousFrame();
    EXPECT_EQ(V1().calls.back(), "StepBack");
    // Stop closes the player, ends the progress timer and sets the bar back to 0.
    dialog->Stop();
    EXPECT_FALSE(dialog->Timers().IsRunning(kItemProgressTimerId));
    EXPECT_EQ(V1().State(), PlayerState::Closed);
    EXPECT_EQ(dialog->PlayerBar().Slider()->value(), 0);
}

TEST_F(ItemPreview, AFileThatCannotBeOpenedShowsNoProgress)
{
    // The file is marked unopenable after ShowItem, so only Play's open of it fails.
    Show("/thumbs/none.png|/films/broken.avi", MediaKind::Video, 1);
    V1().unopenable["/films/broken.avi"] = 1;
    dialog->Play();
    // With the open failed, the progress ticks leave the bar at zero length and zero position.
    dialog->StepTo(400);
    EXPECT_EQ(dialog->PlayerBar().Slider()->value(), 0);
    EXPECT_EQ(dialog->PlayerBar().TimeDisplay()->text(), "00:00:00:000/00:00:00:000");
}

TEST_F(ItemPreview, ShowItemStopsWhatPlayed)
{
    Show("/t.png|/films/a.avi", MediaKind::Video, 1);
    dialog->Play();
    ASSERT_TRUE(V1().IsPlaying());
    // Showing another item stops the playing file, ends every timer and resets the animation step.
    Show(ProgramFolder::DataFile("sample1.dll"), 2, PreviewSource::EffectBrowser);
    EXPECT_FALSE(V1().IsPlaying());
    EXPECT_TRUE(dialog->Timers().RunningIds().empty());
    EXPECT_EQ(dialog->PreviewStep(), 0);
}

TEST_F(ItemPreview, AnEffectAnimatesTwentyFourStepsAndEndsOnThePlainPicture)
{
    const std::string sample = ProgramFolder::DataFile("sample1.dll");
    Show(sample, 2, PreviewSource::EffectBrowser);  // "Fade Out,To Black"
    const QImage plain = VideoArea();
    EXPECT_EQ(plain, Expected(sample));
    dialog->Play();
    EXPECT_TRUE(dialog->Timers().IsRunning(kPreviewAnimationTimerId));
    EXPECT_EQ(dialog->Timers().Period(kPreviewAnimationTimerId), 100);
    // Twelve ticks of 100 ms run steps 0 to 11, leaving the counter at 12.
    dialog->StepTo(1200);  // steps 0..11
    EXPECT_EQ(dialog->PreviewStep(), 12);
    // Step 11 of 24 of the effect on the sample, drawn into the video area.
    CxImage step;
    ASSERT_TRUE(step.Load(sample, CXIMAGE_FORMAT_JPG));
    ApplyVideoEffect(step, 1, 11, 24);
    // The expected frame is drawn into an image the size of the whole window at VideoRect, then
    // cut out, so it compares like the area the dialog drew.
    QImage expected(dialog->PlayingWindow().Snapshot().size(), QImage::Format_RGB32);
    {
        CDC dc(expected);
        step.Draw(dc, dialog->VideoRect());
    }
    const RECT r = dialog->VideoRect();
    EXPECT_EQ(VideoArea(), expected.copy(r.left, r.top, r.Width(), r.Height()));
    EXPECT_NE(VideoArea(), plain);

    // Play again restarts at step 0.
    dialog->Play();
    EXPECT_EQ(dialog->PreviewStep(), 0);
    // 24 further ticks bring the step to 24 while the timer still runs.
    dialog->StepTo(1200 + 2400);
    EXPECT_EQ(dialog->PreviewStep(), 24);
    EXPECT_TRUE(dialog->Timers().IsRunning(kPreviewAnimationTimerId));
    // The 25th tick ends the animation and draws the plain sample again.
    dialog->StepTo(1200 + 2500);  // the 25th tick ends it
    EXPECT_FALSE(dialog->Timers().IsRunning(kPreviewAnimationTimerId));
    EXPECT_EQ(VideoArea(), plain);
}

TEST_F(ItemPreview, StopEndsTheAnimationOnThePlainPicture)
{
    const std::string sample = ProgramFolder::DataFile("sample1.dll");
    Show(sample, 2, PreviewSource::EffectBrowser);
    dialog->Play();
    dialog->StepTo(1200);
    ASSERT_NE(VideoArea(), Expected(sample));
    // Stop ends the animation timer, resets the step to 0 and draws the plain picture again.
    dialog->Stop();
    EXPECT_FALSE(dialog->Timers().IsRunning(kPreviewAnimationTimerId));
    EXPECT_EQ(dialog->PreviewStep(), 0);
    EXPECT_EQ(VideoArea(), Expected(sample));
}

TEST_F(ItemPreview, EffectsThatChangeNothingKeepTheFirstPicture)
{
    const std::string sample = ProgramFolder::DataFile("sample1.dll");
    for (const int number : {5, 9}) {
        Show(sample, number, PreviewSource::EffectBrowser);
        dialog->Play();
        // Timer time goes on from one case to the next, so each case steps 1000 ms past the
        // current time, not to a fixed time.
        dialog->StepTo(dialog->Timers().Now() + 1000);
        EXPECT_EQ(VideoArea(), Expected(sample)) << number;
    }
}

TEST_F(ItemPreview, ATransitionEndsOnTheSecondSample)
{
    const std::string sample = ProgramFolder::DataFile("sample1.dll");
    // A transition moves from the first sample to the second: half way through it matches neither,
    // and after 25 ticks of 100 ms (2500) it shows the second.
    Show(sample, 13, PreviewSource::TransitionBrowser);
    dialog->Play();
    dialog->StepTo(1200);
    const QImage middle = VideoArea();
    EXPECT_NE(middle, Expected(sample));
    EXPECT_NE(middle, Expected(dialog->SecondSamplePath()));
    dialog->StepTo(2500);
    EXPECT_FALSE(dialog->Timers().IsRunning(kPreviewAnimationTimerId));
    EXPECT_EQ(VideoArea(), Expected(ProgramFolder::DataFile("sample2.dll")));
}

}  // namespace

namespace {

TEST_F(ItemPreview, SeekingIsAllowedForPlayableFilesAndOutsideItemPreviews)
{
    // With nothing shown yet, seeking is refused.
    EXPECT_FALSE(dialog->SeekingAllowed()) << "at start";
    const struct {
        int a;
        int b;
        bool allowed;
    } items[] = {
        {MediaKind::Picture, PreviewSource::Navigator, false},
        {MediaKind::Video, PreviewSource::Navigator, true},
        {MediaKind::Audio, PreviewSource::Collection, true},
        {2, PreviewSource::EffectBrowser, false},
        {3, PreviewSource::TransitionBrowser, false},
    };
    for (const auto& item : items) {
        // Every case uses the same "thumbnail|media" data, so only the kind and the source decide.
        Show("/t.png|/m/file", item.a, item.b);
        EXPECT_EQ(dialog->SeekingAllowed(), item.allowed) << item.a << " " << item.b;
        EXPECT_EQ(dialog->PlayerBar().Slider()->isEnabled(), item.allowed)
            << "the bar follows the kind shown, whoever asked for it";
    }
    // Outside item mode, seeking is allowed whatever item was shown last.
    area.Set(PlayerMode::Timeline);
    EXPECT_TRUE(dialog->SeekingAllowed());
    area.Set(PlayerMode::Title);
    EXPECT_TRUE(dialog->SeekingAllowed());
}

// Every preview begins by stopping the timeline completely: no player of it
// goes on under the item, and the timeline's Play afterwards starts cleanly.
TEST_F(ItemPreview, AnItemPreviewDuringTimelinePlayStopsTheWholeTimeline)
{
    TimelineBuilder b;
    b.Video(0, 10000, "/m/main.mp4");
    b.Pip(MediaKind::Video, 0, 10000, "/m/inset.mp4");
    b.Music(0, 10000, "/m/song.mp3");
    // The fake host hands the dialog this timeline whenever the dialog copies it.
    FakeTimelineHost host{b.timeline};
    dialog->SetTimelineHost(&host);
    area.Set(PlayerMode::Timeline);
    dialog->Play();
    ASSERT_TRUE(players[PlayerName::Video3].IsPlaying());
    ASSERT_TRUE(players[PlayerName::Music1].IsPlaying());

    // Showing an item stops the timeline itself, not only its main player: the timeline timer and
    // the inset and music players stop too.
    Show("/t.png|/films/a.avi", MediaKind::Video, PreviewSource::Collection);
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_FALSE(dialog->Timers().IsRunning(kTimelineTimerId));
    for (const std::string& name : {PlayerName::Video3, PlayerName::Music1, PlayerName::Music3})
        EXPECT_FALSE(players[name].IsPlaying()) << name;

    // The timeline's Play then plays the timeline again, from its start.
    area.Set(PlayerMode::Timeline);
    // After the stop, Play loads the timeline afresh and opens its first clip.
    dialog->Play();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Playing);
    EXPECT_EQ(V1().openedPath, "/m/main.mp4");
    EXPECT_TRUE(players[PlayerName::Video3].IsPlaying());

    // A title preview stops it as well.
    dialog->PreviewTitle(TitleAttributes{});
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_FALSE(V1().IsPlaying());
    EXPECT_FALSE(players[PlayerName::Video3].IsPlaying());
}

}  // namespace
