// Reference renders of every offered title and credit animation: one MD5 line
// per frame, on a title clip and as an overlay on a picture. A mismatch
// writes the frame as PNG (testenv::SaveForInspection) for a person to look at.
//
// After an intended change of the renderer, regenerate the files with
//   OXV_UPDATE_REFERENCE=1 build/bin/test_render --gtest_filter='TitleReference*'
// look at the frames that changed, and commit tests/render/reference/titles_*.txt.
#include "tests/render/TitleTestSupport.h"

#include "platform/DeviceContext.h"
#include "render/Catalogues.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace titletest;

constexpr int kWidth = 320, kHeight = 240;
constexpr int kTitleFrames = 36, kCreditFrames = 84;

const char16_t* FixedText(int kind)
{
    if (kind == 1)
        return u"Summer by the lake, the whole family together";
    if (kind == 2)
        return u"Summer by the Lake][A film of our holiday";
    return u"The End][Directed by][Ann Example][Camera][Ben Sample][Music][Cleo Tone][Editing][Dan Cutter]"
           u"[Sound][Eve Wave][Thanks to][Everyone][";
}

std::string Checksum(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < rgb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3));
    return hash.result().toHex().toStdString();
}

using FrameRenderer = std::function<QImage(int kind, int id, int frameNo, int frameCount)>;

void CheckAgainstReference(const std::string& name, const FrameRenderer& render)
{
    const std::string path = testenv::SourceDir() + "/tests/render/reference/" + name + ".txt";
    std::ostringstream produced;
    std::map<std::string, std::string> expected;  // "kind id frame" -> checksum
    {
        std::ifstream in(path);
        std::string kind, id, frame, sum;
        while (in >> kind >> id >> frame >> sum)
            expected[kind + " " + id + " " + frame] = sum;
    }
    const bool update = std::getenv("OXV_UPDATE_REFERENCE") != nullptr;
    if (!update) {
        ASSERT_FALSE(expected.empty()) << path << " is missing: set OXV_UPDATE_REFERENCE=1 to write it";
    }
    int mismatches = 0;
    for (int kind = 1; kind <= 3; ++kind) {
        const int count = kind == 3 ? kCreditFrames : kTitleFrames;
        for (int id : OfferedTitleEffects(kind)) {
            for (int f = 0; f <= count; ++f) {
                const QImage frame = render(kind, id, f, count);
                const std::string key = std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(f);
                const std::string sum = Checksum(frame);
                produced << key << " " << sum << "\n";
                if (update)
                    continue;
                const auto it = expected.find(key);
                if (it == expected.end() || it->second != sum) {
                    ++mismatches;
                    std::string saved;
                    if (mismatches <= 40)
                        saved = testenv::SaveForInspection(frame, name + "-" + std::to_string(kind) + "-" +
                                                                      std::to_string(id) + "-" + std::to_string(f));
                    ADD_FAILURE() << name << ": kind " << kind << " animation " << id << " frame " << f
                                  << " differs from the reference " << saved;
                }
            }
        }
    }
    if (update) {
        std::ofstream out(path, std::ios::trunc);
        out << produced.str();
        ASSERT_TRUE(out.good()) << "cannot write " << path;
    }
}

TEST(TitleReference, TitleClipFrames)
{
    // A letterboxed title clip: the background colour fills the picture
    // rectangle, black bars above and below.
    const RECT pictureRect{0, 20, kWidth, kHeight - 20};
    CheckAgainstReference("titles_clip", [&](int kind, int id, int f, int count) {
        QImage window = Black(kWidth, kHeight);
        CDC dc(window);
        dc.FillSolidRect(pictureRect, Look().backgroundColour);
        DrawSubtitleEffect(dc, FixedText(kind), {0, 0, kWidth, kHeight}, pictureRect, kind, id, f, count, Look());
        return window;
    });
}

TEST(TitleReference, OverlayFramesOnAPicture)
{
    // Opaque, right-aligned text over a generated picture.
    TitleLook look = Look(22, 3);
    look.transparentText = 0;
    look.textColour = RGB(255, 255, 0);
    const QImage picture = GeneratedPicture(kWidth, kHeight);
    CheckAgainstReference("titles_overlay", [&](int kind, int id, int f, int count) {
        return Render(picture, FixedText(kind), {0, 0, kWidth, kHeight}, kind, id, f, count, look);
    });
}

}  // namespace
