#include "model/AudioMediaPart.h"

#include "model/WaveFile.h"
#include "platform/ProgramFolder.h"

void CAudioMediaPart::Draw(CDC& dc)
{
    const RECT box = DrawFrame(dc);
    const RECT r = WindowRect();
    if (r.Width() <= r.Height())
        return;
    const RECT b = r.Deflated(1);
    const RECT waveRect{box.left, box.top, box.left + b.Width() - 2, box.top + box.Height() - 2};
    try {
        CWaveFile wave(ProgramFolder::DataFile("phrase.wav"));
        wave.DrawWaveform(dc, waveRect);
    } catch (const WaveErrors::Error&) {
        // A missing or damaged waveform file leaves the item with its frame.
    }
    const std::u16string label = LabelFromPath(MediaPath());
    if (!label.empty())
        DrawLabel(dc, r, r.top + 5, label);
}
