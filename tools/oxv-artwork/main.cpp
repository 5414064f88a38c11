// oxv-artwork: draws the pictures that ship with oxv+ and contact sheets of
// its renderers for people to look at. The modes live in their own files.
//
// Regenerating the shipped pictures (then commit them):
//     build/bin/oxv-artwork --all .          (from the source folder)
//     build/bin/oxv-artwork --icons res/desktop/icons
#include "tools/oxv-artwork/ArtworkModes.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

ArtworkMode::ArtworkMode(ArtworkModeInfo info)
{
    const_cast<std::vector<ArtworkModeInfo>&>(All()).push_back(std::move(info));
}

const std::vector<ArtworkModeInfo>& ArtworkMode::All()
{
    static std::vector<ArtworkModeInfo> modes;
    return modes;
}

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const ArtworkModeInfo& mode : ArtworkMode::All()) {
        if (args.empty() || args[0] != mode.flag)
            continue;
        if (mode.kind.empty())
            return mode.run({args.begin() + 1, args.end()});
        if (args.size() >= 2 && args[1] == mode.kind)
            return mode.run({args.begin() + 2, args.end()});
    }
    std::fprintf(stderr, "usage:\n");
    for (const ArtworkModeInfo& mode : ArtworkMode::All())
        std::fprintf(stderr, "  oxv-artwork %s %s %s\n", mode.flag.c_str(), mode.kind.c_str(), mode.usage.c_str());
    return 2;
}
