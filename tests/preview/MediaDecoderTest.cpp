#include "preview/MediaDecoder.h"
#include "tests/preview/PlayerTestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One decoded picture: its time and a checksum of its converted pixels.
struct Shot {
    double seconds = 0;
    std::uint64_t sum = 0;
    bool operator==(const Shot&) const = default;
};

void PrintTo(const Shot& shot, std::ostream* out)
{
    *out << "picture at " << shot.seconds << " s, sum " << shot.sum;
}

std::uint64_t Checksum(const CxImage& picture)
{
    std::uint64_t sum = 14695981039346656037ull;  // FNV-1a over the rows, padding left out
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.RowFromTop(y);
        for (int x = 0; x < picture.GetWidth() * 3; ++x)
            sum = (sum ^ row[x]) * 1099511628211ull;
    }
    return sum;
}

// Every picture of the file, decoded from the start without skipping.
std::vector<Shot> EveryPicture(const std::string& path)
{
    CMediaDecoder decoder;
    std::vector<Shot> shots;
    if (!decoder.Open(path))
        return shots;
    for (auto item = decoder.Next(); item != CMediaDecoder::Item::End; item = decoder.Next())
        if (item == CMediaDecoder::Item::Video)
            if (const CxImage* picture = decoder.Picture())
                shots.push_back({decoder.PictureSeconds(), Checksum(*picture)});
    return shots;
}

// The picture that covers `seconds`: the last one at or before it.
std::optional<Shot> Covering(const std::vector<Shot>& shots, double seconds)
{
    std::optional<Shot> found;
    for (const Shot& shot : shots)
        if (shot.seconds <= seconds)
            found = shot;
    return found;
}

// Decodes on, skipping what the decoder may skip, to the picture that
// covers `seconds`, as the player does; `candidate` starts with the
// decoder's last picture when decoding on from an earlier place.
std::optional<Shot> DecodeOnTo(CMediaDecoder& decoder, double seconds, bool candidate)
{
    decoder.SkipUnreferencedBefore(seconds);
    std::optional<Shot> found;
    for (auto item = decoder.Next(); item != CMediaDecoder::Item::End; item = decoder.Next()) {
        if (item != CMediaDecoder::Item::Video)
            continue;
        if (decoder.PictureSeconds() <= seconds) {
            candidate = true;
            continue;
        }
        if (candidate)
            if (const CxImage* picture = decoder.PreviousPicture())
                found = Shot{decoder.PreviousSeconds(), Checksum(*picture)};
        break;
    }
    if (!found && candidate)
        if (const CxImage* picture = decoder.Picture())
            found = Shot{decoder.PictureSeconds(), Checksum(*picture)};
    decoder.SkipUnreferencedBefore(-1);
    return found;
}

// Clips whose frames refer to each other in different ways: B frames that
// are themselves referred to (the encoder's default), and plain B frames in
// a clip whose frames stop for a second (frame 29 at 1.16 s, frame 30 at
// 2.2 s) - a target in that gap is covered by a B frame far before it.
struct SkipClip {
    const char* name;
    std::vector<std::string> filterAndCodec;
};

const SkipClip kSkipClips[] = {
    {"pyramid", {"-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-keyint_min", "50", "-sc_threshold", "0"}},
    {"gap", {"-vf", "setpts=PTS+gte(N\\,30)/TB", "-fps_mode", "vfr", "-c:v", "libx264", "-x264-params",
             "b-adapt=0:bframes=3:b-pyramid=none:keyint=50:min-keyint=50:scenecut=0"}},
};

std::string MakeSkipClip(const SkipClip& clip)
{
    const std::string path = testenv::MakeTempSubdir(std::string("skip-") + clip.name) + "/clip.mp4";
    std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc2=s=96x64:r=25:d=4"};
    args.insert(args.end(), clip.filterAndCodec.begin(), clip.filterAndCodec.end());
    args.insert(args.end(), {"-pix_fmt", "yuv420p", path});
    return playertest::RunFfmpeg(args) ? path : std::string();
}

const double kSkipTargets[] = {0.0, 0.03, 0.5, 0.99, 1.0, 1.16, 1.5, 1.999, 2.0, 2.199, 2.2, 2.61, 3.3, 4.5, 4.9, 6.0};

// Frames skipped on the way to a target never change the target's own
// picture: after a seek to the key frame before it, the picture found is
// the plain decode's, pixel for pixel, wherever the target lies.
TEST(MediaDecoder, SkippingOnTheWayLandsOnThePlainDecodesPicture)
{
    for (const SkipClip& clip : kSkipClips) {
        SCOPED_TRACE(clip.name);
        const std::string path = MakeSkipClip(clip);
        ASSERT_FALSE(path.empty());
        const std::vector<Shot> plain = EveryPicture(path);
        ASSERT_GE(plain.size(), 100u);
        CMediaDecoder decoder;
        ASSERT_TRUE(decoder.Open(path));
        for (const double target : kSkipTargets) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(decoder.SeekKeyFrame(target));
            const std::optional<Shot> found = DecodeOnTo(decoder, target, false);
            const std::optional<Shot> expected = Covering(plain, target);
            ASSERT_TRUE(found.has_value());
            if (expected)
                EXPECT_EQ(*found, *expected);
            else
                EXPECT_EQ(*found, plain.front()) << "before the first picture, the first";
        }
    }
}

// A seek cut short (a newer target came while decoding towards an older
// one) leaves the decoder part way; when it says it can decode on to the
// new target, doing so lands on the plain decode's picture, never on one
// before a frame it skipped.
TEST(MediaDecoder, DecodingOnAfterACutShortSeekLandsExactly)
{
    for (const SkipClip& clip : kSkipClips) {
        SCOPED_TRACE(clip.name);
        const std::string path = MakeSkipClip(clip);
        ASSERT_FALSE(path.empty());
        const std::vector<Shot> plain = EveryPicture(path);
        CMediaDecoder decoder;
        ASSERT_TRUE(decoder.Open(path));
        int decodedOn = 0, refused = 0;
        for (const double first : {2.61, 3.3, 3.9}) {
            for (const int picturesBefore : {1, 2, 3, 6, 12}) {
                for (const double second : {2.05, 2.1, 2.13, 2.3, 2.62, 3.02, 3.05, 3.1, 3.5, 3.95, 4.1}) {
                    SCOPED_TRACE(testing::Message() << first << " cut after " << picturesBefore << ", then " << second);
                    ASSERT_TRUE(decoder.SeekKeyFrame(first));
                    decoder.SkipUnreferencedBefore(first);
                    for (int got = 0; got < picturesBefore;) {
                        const auto item = decoder.Next();
                        ASSERT_NE(item, CMediaDecoder::Item::End);
                        got += item == CMediaDecoder::Item::Video;
                    }
                    decoder.SkipUnreferencedBefore(-1);
                    if (!decoder.CanDecodeOnTo(second)) {
                        ++refused;
                        continue;
                    }
                    ++decodedOn;
                    const bool candidate = decoder.PictureSeconds() <= second;
                    const std::optional<Shot> found = DecodeOnTo(decoder, second, candidate);
                    ASSERT_TRUE(found.has_value());
                    EXPECT_EQ(*found, *Covering(plain, second));
                }
            }
        }
        EXPECT_GT(decodedOn, 0);
        EXPECT_GT(refused, 0);
    }
}

// Widths whose rows of 24-bit pixels are not a multiple of the scaler's
// vector blocks (a portrait phone video is 360 wide): the decoded picture is
// the one the tool itself gives, row for row, with nothing written beside it.
TEST(MediaDecoder, PicturesOfEveryWidthAreLaidRowForRow)
{
    for (const int width : {360, 202, 640}) {
        SCOPED_TRACE(width);
        const std::string folder = testenv::MakeTempSubdir("decoder-" + std::to_string(width));
        const std::string clip = folder + "/clip.mp4", raw = folder + "/frame.bgr";
        const std::string source = "testsrc2=s=" + std::to_string(width) + "x48:r=25:d=0.2";
        ASSERT_TRUE(playertest::RunFfmpeg({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-pix_fmt", "yuv444p",
                                           "-qp", "0", clip}));
        ASSERT_TRUE(playertest::RunFfmpeg(
            {"-i", clip, "-frames:v", "1", "-pix_fmt", "bgr24", "-f", "rawvideo", raw}));
        std::ifstream in(raw, std::ios::binary);
        const std::vector<char> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(width) * 48 * 3);

        CMediaDecoder decoder;
        ASSERT_TRUE(decoder.Open(clip));
        CMediaDecoder::Item item = decoder.Next();
        while (item != CMediaDecoder::Item::Video && item != CMediaDecoder::Item::End)
            item = decoder.Next();
        ASSERT_EQ(item, CMediaDecoder::Item::Video);
        const CxImage* picture = decoder.Picture();
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->GetWidth(), width);
        int worst = 0;
        for (int y = 0; y < 48; ++y) {
            const std::uint8_t* row = picture->RowFromTop(y);
            for (int x = 0; x < width * 3; ++x)
                worst = std::max(worst, std::abs(int(row[x]) - int(std::uint8_t(expected[y * width * 3 + x]))));
        }
        // The two conversions round differently by a level or two, never more.
        EXPECT_LE(worst, 4);
    }
}

}  // namespace
