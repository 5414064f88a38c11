// The sound mixed in the program: each sound at its place and level, a mono
// sound on both sides of a stereo mix, silence after a file that ends early,
// and a sound that cannot be read fails the mix (and the encoder run) with
// its reason.
#include "production/OnePassEncoder.h"
#include "production/OnePassSound.h"
#include "tests/production/MovieProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OnePass;

namespace {

bool MakeSound(const std::string& source, const std::string& path)
{
    return movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", source, path}) == 0;
}

// The whole mix, block by block as the encoder's pipe gets it.
std::vector<float> MixAll(SoundMix& mix, std::string* why)
{
    std::vector<float> all, block;
    for (;;) {
        if (!mix.Next(4000, block, why))
            return {};
        if (block.empty())
            return all;
        all.insert(all.end(), block.begin(), block.end());
    }
}

TEST(OnePassSoundMix, EachSoundIsHeardAtItsPlaceAndLevelAndAMonoSoundOnBothSides)
{
    const std::string dir = testenv::MakeTempSubdir("sound-mix");
    // Constant levels, so every stretch of the mix has one known value.
    const std::string mono = dir + "/mono44k.wav";    // 0.4, lasts 0.8 s
    const std::string stereo = dir + "/stereo48k.wav";  // 0.2 left, -0.2 right
    ASSERT_TRUE(MakeSound("aevalsrc=0.4:s=44100:d=0.8", mono));
    ASSERT_TRUE(MakeSound("aevalsrc=0.2|-0.2:s=48000:d=3", stereo));

    AudioPlan plan;
    plan.format = {48000, 2};
    plan.lengthSeconds = 2;
    // The clip's sound from 0.5 s for 1 s (its file ends after 0.8 s), at
    // half level under the music; the music from 1 s for 0.5 s at half.
    AudioInput clip{mono, 0, 1, 44100, 0.5, 1.0, 1.0, {}};
    clip.halved.push_back({1.0, 1.5});
    plan.inputs.push_back(clip);
    plan.inputs.push_back({stereo, 0, 2, 48000, 1.0, 0.5, 0.5, {}});
    SoundMix mix(plan);
    EXPECT_EQ(mix.TotalFrames(), 96000);
    std::string why;
    const std::vector<float> all = MixAll(mix, &why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_EQ(all.size(), 96000u * 2);

    struct Stretch {
        double at;  // seconds, away from the edges the resampler softens
        float left, right;
    };
    const Stretch expected[] = {
        {0.25, 0.0f, 0.0f},  {0.75, 0.4f, 0.4f},  {1.15, 0.3f, 0.1f},
        {1.4, 0.1f, -0.1f},  // the clip's file is over: the music alone
        {1.75, 0.0f, 0.0f},
    };
    for (const Stretch& s : expected) {
        const std::size_t at = std::size_t(std::lround(s.at * 48000)) * 2;
        EXPECT_NEAR(all[at], s.left, 0.01) << "left at " << s.at << " s";
        EXPECT_NEAR(all[at + 1], s.right, 0.01) << "right at " << s.at << " s";
    }
}

TEST(OnePassSoundMix, ASoundThatCannotBeReadFailsTheMixAndTheEncoderRunWithItsReason)
{
    const std::string dir = testenv::MakeTempSubdir("sound-missing");
    AudioPlan plan;
    plan.format = {44100, 1};
    plan.lengthSeconds = 1;
    plan.inputs.push_back({dir + "/gone.wav", 0, 1, 44100, 0.2, 0.5, 1.0, {}});
    SoundMix mix(plan);
    std::string why;
    EXPECT_TRUE(MixAll(mix, &why).empty());
    EXPECT_NE(why.find("gone.wav"), std::string::npos) << why;

    // The encoder run stops and says why, instead of writing a movie with a
    // hole in its sound.
    auto failing = std::make_shared<SoundMix>(plan);
    EncoderPipe encoder;
    ASSERT_TRUE(encoder.Start({"/bin/sh", "-c", "cat >/dev/null; cat <&3 >/dev/null"}, dir + "/log.txt", &why,
                              [failing](std::vector<float>& block, std::string* reason) {
                                  return failing->Next(4410, block, reason);
                              }));
    std::string finished;
    EXPECT_FALSE(encoder.Finish(&finished));
    EXPECT_NE(finished.find("the sound could not be mixed"), std::string::npos) << finished;
    EXPECT_NE(finished.find("gone.wav"), std::string::npos) << finished;
}

}  // namespace
