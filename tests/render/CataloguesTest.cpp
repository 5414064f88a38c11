/*
 * Checks the catalogue lookups: names by id, with empty text for ids that have no name. It also
 * checks exact matching of title effect names within a kind, and the mapping between list
 * positions and ids once hidden rows are skipped.
 */
#include "render/Catalogues.h"

#include <gtest/gtest.h>

namespace {

TEST(Catalogues, NamesByNumber)
{
    // Ids 0 and 29 give empty names, while 28 and 5 have names.
    EXPECT_EQ(VideoEffectName(0), u"");
    EXPECT_EQ(VideoEffectName(29), u"");
    EXPECT_EQ(VideoEffectName(28), u"Sepia Tone");
    EXPECT_EQ(VideoEffectName(5), u"放慢 减半");
    EXPECT_EQ(VideoPassName(7), u"Split,Vertical");
    EXPECT_EQ(VideoPassName(60), u"Reveal,Right");
    EXPECT_EQ(VideoPassName(61), u"");
}

TEST(Catalogues, TitleEffectIndexComparesExactly)
{
    // Each case gives a kind, a name and the expected index; 0 means no match, as the case-changed
    // "mirror" shows.
    struct Case { int kind; std::u16string name; int want; } cases[] = {
        {1, u"Fade，Slow Zoom", 12},
        {1, u"Fade,Slow Zoom", 0},  // ASCII comma: a different name
        {2, u"Newspaper", 9},
        {3, u"Mirror", 4},
        {7, u"Mirror", 4},  // any other kind searches the credits
        {1, u"Mirror", 21},
        {1, u"mirror", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleEffectIndex(c.kind, c.name), c.want);
}

TEST(Catalogues, ListPositionsSkipHiddenRows)
{
    // These are the counts of rows offered in each list, hidden rows left out.
    EXPECT_EQ(OfferedVideoEffects().size(), 19u);
    EXPECT_EQ(OfferedVideoPasses().size(), 39u);
    EXPECT_EQ(OfferedTitleEffects(1).size(), 20u);
    EXPECT_EQ(OfferedTitleEffects(2).size(), 9u);
    EXPECT_EQ(OfferedTitleEffects(3).size(), 8u);
    // Position 4 maps to id 5, so hidden rows come before it. Position 19 is one past the last of
    // the 19 offered effects and gives -1.
    EXPECT_EQ(VideoEffectAtListPosition(4), 5);
    EXPECT_EQ(VideoEffectAtListPosition(18), 27);
    EXPECT_EQ(VideoEffectAtListPosition(19), -1);
    EXPECT_EQ(VideoPassAtListPosition(0), 6);
    EXPECT_EQ(VideoPassAtListPosition(38), 59);
    EXPECT_EQ(ListPositionOfVideoPass(59), 38);
    // Id 4 is not offered, so it has no list position.
    EXPECT_EQ(ListPositionOfVideoEffect(4), -1);
    for (int id : OfferedVideoPasses())
        EXPECT_LT(static_cast<unsigned char>(catalogue::VideoPassNames[id][0]), 0x80) << id;
}

}  // namespace
