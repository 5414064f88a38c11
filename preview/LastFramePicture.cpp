#include "preview/LastFramePicture.h"

#include "preview/FrameComposer.h"
#include "preview/MediaDecoder.h"
#include "preview/SnapshotWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

bool WriteLastFramePicture(const std::string& clipPath, std::int64_t lengthMs, const std::vector<int>& effects)
{
    CMediaDecoder decoder;
    if (lengthMs <= 0 || !decoder.Open(clipPath) || !decoder.HasVideo())
        return false;
    const int frameMs = static_cast<int>(decoder.FramePeriodSeconds() * 1000.0);
    // The end fades count their steps over the last second: it is composed
    // frame by frame, as playing composes it.
    const double end = double(lengthMs) / 1000.0;
    const double from = std::max(0.0, end - 1.0);
    if (!decoder.SeekKeyFrame(from))
        return false;
    decoder.SkipUnreferencedBefore(from);

    const std::string target = CFrameComposer::VideoThumbPath(clipPath);
    // A picture of the clip that played may still be on its way to the same
    // file: it goes first, so this one is the one left.
    CSnapshotWriter::Shared().Flush();
    std::error_code ec;
    std::filesystem::remove(target, ec);
    bool composed = false;
    {
        CSnapshotWriter writer;
        CFrameComposer composer;
        composer.SetSnapshotWriter(&writer);
        composer.Reset(clipPath, 0, decoder.Width(), decoder.Height(), std::max(0, frameMs), true);
        composer.SetFrameRect({0, 0, decoder.Width(), decoder.Height()});
        composer.SetDisplayRect({0, 0, decoder.Width(), decoder.Height()});
        composer.SetEffects(effects, lengthMs);
        for (CMediaDecoder::Item item = decoder.Next(); item != CMediaDecoder::Item::End; item = decoder.Next()) {
            if (item != CMediaDecoder::Item::Video)
                continue;
            const double at = decoder.PictureSeconds();
            if (static_cast<std::int64_t>(at * 1000) > lengthMs)
                break;
            if (at + 1e-6 < from)
                continue;
            const CxImage* picture = decoder.Picture();
            if (picture == nullptr || !picture->IsValid())
                continue;
            CxImage frame = *picture;
            composer.OnFrame(at, frame, nullptr);
            composed = true;
        }
        writer.Flush();
    }
    return composed && std::filesystem::exists(target, ec);
}
