// Reference renders: every offered transition at all 12 steps, and every
// offered effect at the steps of its window, drawn on two fixed pictures and
// compared frame by frame with the checksums kept in tests/render/reference/
// (one line per frame). A frame that differs is written as PNG beside the
// test output (testenv::SaveForInspection) for a person to look at.
//
// After an intended change of a renderer, look at the frames, then rewrite the
// checksum files with:
//     OXV_UPDATE_REFERENCE=1 build/bin/test_render --gtest_filter='ReferenceRender*'
#include "render/Catalogues.h"
#include "render/VideoEffect.h"
#include "render/VideoPass.h"
#include "tests/render/TestPictures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 144;
constexpr int kTransitionSteps = 12;
// Effect windows as a 3 s picture clip gets them.
constexpr int kClipLengthMs = 3000;

bool Updating()
{
    const char* v = std::getenv("OXV_UPDATE_REFERENCE");
    return v != nullptr && std::string(v) == "1";
}

std::string ReferencePath(const std::string& name)
{
    return testenv::SourceDir() + "/tests/render/reference/" + name;
}

// Frame key (everything before the checksum) -> checksum.
std::map<std::string, std::string> ReadReference(const std::string& name)
{
    std::map<std::string, std::string> lines;
    std::ifstream in(ReferencePath(name));
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.rfind(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos)
            continue;
        lines[line.substr(0, space)] = line.substr(space + 1);
    }
    return lines;
}

class ReferenceCheck {
public:
    ReferenceCheck(std::string file, std::string header) : m_file(std::move(file)), m_header(std::move(header))
    {
        m_expected = ReadReference(m_file);
    }
    void Frame(const std::string& key, const std::string& checksum, const QImage& frame)
    {
        m_out << key << ' ' << checksum << '\n';
        if (Updating())
            return;
        const auto it = m_expected.find(key);
        if (it == m_expected.end() || it->second != checksum) {
            std::string name = m_file.substr(0, m_file.find('.')) + "_" + key;
            for (char& c : name)
                if (c == ' ' || c == '/')
                    c = '_';
            const std::string saved = testenv::SaveForInspection(frame, name);
            ADD_FAILURE() << m_file << ": frame \"" << key << "\" "
                          << (it == m_expected.end() ? "has no reference" : "differs") << "; written to " << saved;
        }
    }
    ~ReferenceCheck()
    {
        if (Updating()) {
            std::ofstream(ReferencePath(m_file)) << m_header << m_out.str();
        }
    }

private:
    std::string m_file;
    std::string m_header;
    std::map<std::string, std::string> m_expected;
    std::ostringstream m_out;
};

TEST(ReferenceRender, EveryOfferedTransitionAtEveryStep)
{
    ReferenceCheck check("transitions.txt",
                         "# <transition id> <step> <md5 of the R, G, B bytes of the frame>; 192 x 144, 12 steps,\n"
                         "# picture A to picture B of tests/render/TestPictures.cpp\n");
    for (const int id : OfferedVideoPasses()) {
        for (int k = 0; k < kTransitionSteps; ++k) {
            CMemoryBitmap a(kWidth, kHeight), b(kWidth, kHeight);
            testpictures::PaintA(a.DC());
            testpictures::PaintB(b.DC());
            DrawVideoPass(a.DC(), b.DC(), {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, id, kTransitionSteps, k);
            check.Frame(std::to_string(id) + " " + std::to_string(k), testpictures::Checksum(a.Image()), a.Image());
        }
    }
}

TEST(ReferenceRender, EveryOfferedEffectAtTheStepsOfItsWindow)
{
    ReferenceCheck check("effects.txt",
                         "# <effect id> <picture a|b> <step>/<steps> <md5 of the stored picture bytes>; 192 x 144,\n"
                         "# windows of a 3000 ms picture clip; the grain is seeded with id * 1000 + step\n");
    for (const int id : OfferedVideoEffects()) {
        std::vector<EffectWindow> windows;
        std::vector<int> statics;
        BuildEffectWindows({id}, kClipLengthMs, 12, 80, windows, statics);
        std::vector<std::pair<int, int>> steps;  // (step, steps)
        if (windows.empty()) {
            steps.push_back({0, 0});
        } else {
            for (int s = 1; s <= windows[0].steps; ++s)
                steps.push_back({s, windows[0].steps});
        }
        for (const char which : {'a', 'b'}) {
            for (const auto& [step, count] : steps) {
                CxImage picture =
                    which == 'a' ? testpictures::PictureA(kWidth, kHeight) : testpictures::PictureB(kWidth, kHeight);
                CxImage::SeedNoise(static_cast<std::uint64_t>(id) * 1000 + step);
                ApplyVideoEffect(picture, id, step, count);
                check.Frame(std::to_string(id) + " " + which + " " + std::to_string(step) + "/" + std::to_string(count),
                            testpictures::Checksum(picture), picture.ToQImage());
            }
        }
    }
}

}  // namespace
