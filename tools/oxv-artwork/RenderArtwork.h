#pragma once
// Frames of the renderers on given pictures, as the previews and the contact
// sheets show them.
#include <QImage>

#include <string>
#include <vector>

namespace artwork {

// Step k of N of a transition: B drawn over A as the picture-file wrapper
// does, the area being the whole picture (A's size; B is stretched to it).
QImage TransitionFrame(int id, int k, int N, const QImage& a, const QImage& b);
// Step `step` of `steps` of an effect applied to the picture.
QImage EffectFrame(int id, int step, int steps, const QImage& in);

// The catalogue preview pictures: 95 x 75, from the sample pictures.
constexpr int kPreviewWidth = 95;
constexpr int kPreviewHeight = 75;
QImage TransitionPreview(int id);
QImage EffectPreview(int id);

// (step, steps) pairs that show an effect: its window in a 3 s picture clip,
// at most `columns` of them spread over it; (0, 0) for a static effect.
std::vector<std::pair<int, int>> EffectSteps(int id, int columns);

// One row per entry: its name, then the given frames; header texts above.
QImage ContactSheet(const std::vector<std::string>& names, const std::vector<std::vector<QImage>>& rows,
                    const std::vector<std::string>& header);

bool SavePicture(const QImage& image, const std::string& path, const char* format = nullptr, int quality = -1);

}  // namespace artwork
