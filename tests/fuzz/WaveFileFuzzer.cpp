// Feeds arbitrary bytes to the WAV reader as a whole file and draws whatever
// it accepts. No input may crash, read outside the file, leak, or draw
// outside the rectangle it was given.
#include "tests/fuzz/WaveFileReplay.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Drawing selects a font: the font database needs an application object.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_wave_file";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = WaveReplayFilePath();
    const WaveReplayResult result = ReplayWaveFile({data, size}, path);
    if (result.opened && (!result.drawOk || !result.inRect))
        __builtin_trap();
    return 0;
}
