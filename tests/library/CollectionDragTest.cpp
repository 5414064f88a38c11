// The drag of a collection entry without a window: what the surface hears
// for each kind, and drags that end anywhere but on the surface.
#include "library/CollectionDrag.h"
#include "model/MediaKind.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace librarytest;

namespace {

CollectionItem ItemOf(int kind)
{
    return {kind, "/m/media", "/t/thumb", kind == MediaKind::Picture ? "" : "/s/sound.wav", "media", 1234};
}

}  // namespace

TEST(CollectionDrag, EachKindDropsAsTheSurfaceExpects)
{
    struct Case {
        int kind;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {MediaKind::Picture, {"DragOver 10 20 1", "DragOver 11 21 1", "DropMedia /m/media /t/thumb 1 0"}},
        {MediaKind::Video,
         {"DragOver 10 20 2", "DragOver 11 21 2", "SetSoundPath /s/sound.wav", "DropMedia /m/media /t/thumb 2 1234"}},
        {MediaKind::Audio,
         {"DragOver 10 20 3", "DragOver 11 21 3", "SetSoundPath /s/sound.wav", "DropMedia /m/media /t/thumb 3 1234"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FakeSurface surface;
        CCollectionDrag drag;
        drag.SetTarget(&surface);
        drag.Begin(0, ItemOf(c.kind));
        EXPECT_EQ(drag.Move(2010, 2020), CCollectionDrag::Cursor::Arrow);
        EXPECT_TRUE(drag.Drop(2011, 2021));
        EXPECT_EQ(surface.calls, c.calls);
        EXPECT_FALSE(drag.IsDragging());
    }
}

TEST(CollectionDrag, DragsThatEndOffTheSurfaceDropNothing)
{
    FakeSurface surface;
    CCollectionDrag drag;
    drag.SetTarget(&surface);
    // Not dragging: nothing happens.
    EXPECT_FALSE(drag.Drop(2010, 2010));
    drag.Abandon();
    EXPECT_TRUE(surface.calls.empty());

    // Off the surface all along: the "no" cursor, no call.
    drag.Begin(1, ItemOf(MediaKind::Video));
    EXPECT_EQ(drag.Move(10, 10), CCollectionDrag::Cursor::Forbidden);
    EXPECT_FALSE(drag.Drop(10, 10));
    EXPECT_TRUE(surface.calls.empty());

    // Onto it and off again: the surface is left once.
    drag.Begin(1, ItemOf(MediaKind::Video));
    drag.Move(2001, 2001);
    EXPECT_EQ(drag.Move(10, 10), CCollectionDrag::Cursor::Forbidden);
    drag.Move(20, 20);
    EXPECT_FALSE(drag.Drop(20, 20));
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"DragOver 1 1 2", "DragLeave"}));

    // Released on the surface after an abandon: nothing.
    surface.calls.clear();
    drag.Begin(1, ItemOf(MediaKind::Audio));
    drag.Move(2001, 2001);
    drag.Abandon();
    EXPECT_FALSE(drag.Drop(2001, 2001));
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"DragOver 1 1 3", "DragLeave"}));

    // No surface at all (the main window has none yet).
    CCollectionDrag alone;
    alone.Begin(0, ItemOf(MediaKind::Picture));
    EXPECT_EQ(alone.Move(2001, 2001), CCollectionDrag::Cursor::Forbidden);
    EXPECT_FALSE(alone.Drop(2001, 2001));
}
