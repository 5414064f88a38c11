/*
 * Checks that CopyTimeline reproduces a timeline holding every kind of item, at zoom 1 and after
 * rescaling to zoom 4, by comparing ProjectInfoJson output. It also checks that clearing the
 * original afterwards leaves the copy's output unchanged.
 */
#include "model/ProjectInfoJson.h"
#include "model/TimeLineZone.h"
#include "model/TimelineCopy.h"
#include "tests/model/ProjectTestSupport.h"

#include <gtest/gtest.h>

using namespace projecttest;

TEST(TimelineCopy, HoldsEveryItemAndStaysApartFromTheOriginal)
{
    for (std::int32_t zoom : {1, 4}) {
        LaidOutTimeline t;
        FillWithEveryKind(t);
        if (zoom != 1) {
            t.timeline.SetZoomScale(zoom);
            t.timeline.RescaleAll();
        }
        std::string why;
        std::unique_ptr<CTimeLineZone> copy = CopyTimeline(t.timeline, &why);
        ASSERT_TRUE(copy) << why;
        const std::string before = ProjectInfoJson(t.timeline);
        EXPECT_EQ(ProjectInfoJson(*copy), before) << "zoom " << zoom;

        // Editing the original leaves the copy as it was.
        t.timeline.ClearAll();
        EXPECT_EQ(ProjectInfoJson(*copy), before);
    }
}
