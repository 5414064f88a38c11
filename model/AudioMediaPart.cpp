#include "model/AudioMediaPart.h"

#include "model/WaveformCache.h"
#include "platform/ProgramFolder.h"

void CAudioMediaPart::Draw(CDC& dc)
{
    const RECT box = DrawFrame(dc);
    const RECT r = WindowRect();
    if (r.Width() <= r.Height())
        return;
    const RECT b = r.Deflated(1);
    const RECT waveRect{box.left, box.top, box.left + b.Width() - 2, box.top + box.Height() - 2};
    // The item's own sound when the reader takes it (the WAV of a video's
    // sound, a WAV music file); otherwise, as for an mp3 or a sound still being
    // extracted, the fixed "phrase.wav". Neither there: the frame alone.
    CWaveformCache& waveforms = CWaveformCache::Shared();
    if (!waveforms.Draw(MediaPath(), dc, waveRect))
        waveforms.Draw(ProgramFolder::DataFile("phrase.wav"), dc, waveRect);
    const std::u16string label = LabelFromPath(MediaPath());
    if (!label.empty())
        DrawLabel(dc, r, r.top + 5, label);
}
