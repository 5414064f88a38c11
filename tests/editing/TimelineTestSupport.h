#pragma once
// The timeline window at the size the tests use (800 x 540: a surface of
// 675 x 495), with fakes for the preview, the effect list dialog and the
// titles editor, and helpers that drive the real widgets with QtTest's
// synthetic events.
#include "editing/TimeLineDialog.h"
#include "model/MediaKind.h"
#include "model/ProjectInfoJson.h"
#include "tests/support/FakePreview.h"
#include "tests/support/TimelineWhole.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace timelinetest {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 540;

class FakeEffectListEditor : public IEffectListEditor {
public:
    bool EditEffects(const CVideoEffectAttribute& current, CVideoEffectAttribute* result) override
    {
        shown = current;
        ++calls;
        if (!accept)
            return false;
        *result = answer;
        return true;
    }
    bool accept = true;
    CVideoEffectAttribute answer;
    CVideoEffectAttribute shown;
    int calls = 0;
};

class FakeTitleOpener : public ITitleEditorOpener {
public:
    void OpenTitleEditor(CMediaPart* title) override { opened.push_back(title); }
    std::vector<CMediaPart*> opened;
};

class FakeFlip : public IPreviewFlip {
public:
    void ToggleFlip() override { ++flips; }
    int flips = 0;
};

class RecordingListener : public IActiveAreaListener {
public:
    void SetActiveArea(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

class TimelineWindowTest : public ::testing::Test {
protected:
    TimelineWindowTest()
    {
        area.SetListener(&listener);
        window.SetPreview(&preview);
        window.SetFlip(&flip);
        preview.host = &window;
        Editor().SetEffectListEditor(&effects);
        Editor().SetTitleEditorOpener(&titles);
        Editor().SetClock([this] { return clockSeconds; });
        window.resize(kWindowWidth, kWindowHeight);
        window.show();
        // No menu loop: the test chooses the command.
        Surface().SetMenuPresenter([this](const ContextMenu& menu, const QPoint&) {
            shownMenus.push_back(menu);
            return menuAnswer;
        });
    }

    CTimeLiningEditEffectDialog& Surface() { return window.Surface(); }
    CTimeLineEditor& Editor() { return window.Editor(); }
    CTimeLineZone& Timeline() { return Editor().Timeline(); }
    CTimeLineZonePart& Track(std::int32_t type) { return *Timeline().Track(type); }
    std::string Json() { return ProjectInfoJson(Timeline()); }

    // The middle of a track's row at surface x.
    QPoint On(std::int32_t type, int x)
    {
        const RECT r = Editor().TrackRect(type);
        return {x, (r.top + r.bottom) / 2};
    }

    // What the collection does: DragOver on every move, then the drop.
    void DropFile(int kind, QPoint at, std::int64_t ms, const std::string& name)
    {
        const std::string ext = kind == MediaKind::Picture ? ".jpg" : kind == MediaKind::Video ? ".mp4" : ".mp3";
        if (kind == MediaKind::Video)
            Surface().SetSoundPath("/tempmedia/" + name + ".wav");
        Surface().DragOver(at.x(), at.y(), kind);
        Surface().DropMedia("/media/" + name + ext, "/thumbs/" + name + ".jpg", kind, ms);
        ExpectWhole("after dropping " + name);
    }

    // A transition from its browser dragged to surface x over the Video row.
    void DropTransitionAt(int x, const std::string& name, int index)
    {
        Surface().DragOver(x, On(TrackType::Video, x).y(), DragKind::Transition);
        Surface().DropTransition(name, index);
        ExpectWhole("after dropping the transition " + name);
    }

    // The timeline's self-check, after every step of a test.
    void ExpectWhole(const std::string& step) { EXPECT_TRUE(Whole(Timeline())) << step; }

    void Press(QPoint p) { QTest::mousePress(&Surface(), Qt::LeftButton, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(&Surface(), p); }
    void Release(QPoint p)
    {
        QTest::mouseRelease(&Surface(), Qt::LeftButton, {}, p);
        ExpectWhole("after a button release");
    }
    // Press, move through the points, release at the last.
    void Drag(QPoint from, const std::vector<QPoint>& through)
    {
        Press(from);
        for (const QPoint& p : through)
            Move(p);
        Release(through.empty() ? from : through.back());
    }
    void Click(QPoint p)
    {
        Press(p);
        Release(p);
    }
    void RightClick(QPoint p, int answer)
    {
        menuAnswer = answer;
        QTest::mousePress(&Surface(), Qt::RightButton, {}, p);
        QTest::mouseRelease(&Surface(), Qt::RightButton, {}, p);
        ExpectWhole("after a context menu command");
    }

    // Undo gives back `before`, Redo gives back `after`.
    void ExpectUndoRedo(const std::string& before, const std::string& after)
    {
        Surface().UndoStep();
        EXPECT_EQ(Json(), before);
        ExpectWhole("after Undo");
        Surface().RedoStep();
        EXPECT_EQ(Json(), after);
        ExpectWhole("after Redo");
    }

    std::vector<std::pair<int, int>> Extents(std::int32_t type)
    {
        std::vector<std::pair<int, int>> out;
        for (CMediaPart* p : Track(type).Parts())
            out.emplace_back(p->Rect().left, p->Rect().right);
        return out;
    }

    RecordingListener listener;
    CActiveArea area;
    FakePreview preview;
    FakeFlip flip;
    FakeEffectListEditor effects;
    FakeTitleOpener titles;
    std::int64_t clockSeconds = 1000;
    int menuAnswer = 0;
    std::vector<ContextMenu> shownMenus;
    CTimeLineDialog window{area};
};

using Extent = std::vector<std::pair<int, int>>;

}  // namespace timelinetest
