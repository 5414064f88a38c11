/*
 * Checks that CVideoEffectAttribute keeps entries in insertion order, rejects a name already
 * listed while keeping its first index, and empties on Clear.
 */
#include "model/VideoEffectAttribute.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoEffectAttribute, AddingAListedNameChangesNothingEvenWithAnotherIndex)
{
    CVideoEffectAttribute effects;
    EXPECT_TRUE(effects.Add("Blur", 3));
    EXPECT_TRUE(effects.Add("Mosaic", 7));
    EXPECT_FALSE(effects.Add("Blur", 9));
    ASSERT_EQ(effects.Size(), 2u);
    EXPECT_EQ(effects.Entries()[0], (VideoEffectEntry{"Blur", 3, {0, 0, 0, 0}}));
    EXPECT_EQ(effects.Entries()[1].name, "Mosaic");
    effects.Clear();
    EXPECT_TRUE(effects.IsEmpty());
}

}  // namespace
