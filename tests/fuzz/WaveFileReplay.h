#pragma once
// What the WAV reader fuzzer does with one input; the regression test replays
// the kept inputs through the same steps. The bytes are written to a file of
// their own (the reader maps files), read, and drawn into rectangles of a few
// shapes: a narrow one (fewer columns than samples), a wide one (more columns
// than samples) and an empty one.
#include "model/WaveFile.h"
#include "platform/DeviceContext.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include <unistd.h>

struct WaveReplayResult {
    bool opened = false;   // the reader took the file
    bool drawOk = false;   // every DrawWaveform returned 1
    bool inRect = true;    // nothing was drawn outside the rectangles
};

// A file for this process's inputs, in the temporary folder.
inline std::string WaveReplayFilePath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/oxv-wave-replay-" + std::to_string(::getpid()) + ".wav";
}

inline WaveReplayResult ReplayWaveFile(std::span<const std::uint8_t> bytes, const std::string& path)
{
    WaveReplayResult result;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    } else {
        return result;
    }
    // The canvas is larger than every rectangle: a stray line shows as a
    // changed pixel outside it.
    const RECT rects[] = {{10, 10, 50, 40}, {4, 50, 260, 70}, {5, 80, 5, 90}};
    try {
        CWaveFile wave(path);
        result.opened = true;
        (void)wave.Channels();
        (void)wave.BitsPerSample();
        (void)wave.DeclaredDataSize();
        if (wave.DataOffset() + wave.AvailableDataSize() > bytes.size())
            result.inRect = false;
        QImage image(280, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(image);
            result.drawOk = true;
            for (const RECT& r : rects)
                result.drawOk = wave.DrawWaveform(dc, r) == 1 && result.drawOk;
        }
        // The rectangles (edges included) are blacked out again: what is left
        // must be the black canvas. The toolkit compares, not a loop over the
        // pixels here, which under the fuzzer's instrumentation took most of
        // every run.
        {
            QPainter painter(&image);
            for (const RECT& r : rects)
                if (r.right >= r.left && r.bottom >= r.top)
                    painter.fillRect(QRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1), Qt::black);
        }
        QImage blank(image.size(), image.format());
        blank.fill(Qt::black);
        if (image != blank)
            result.inRect = false;
    } catch (const WaveErrors::Error&) {
    }
    std::remove(path.c_str());
    return result;
}
