// oxv-artwork --icons DIR   the program's icon as the desktop's icon theme
//                           keeps it: DIR/NxN/oxv+.png for every size installed
#include "shell/AppIcon.h"
#include "tools/oxv-artwork/ArtworkModes.h"
#include "tools/oxv-artwork/RenderArtwork.h"

#include <QDir>

namespace {

// The sizes of the hicolor theme the package installs (res/CMakeLists.txt).
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int WriteIcons(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return 2;
    bool ok = true;
    for (int size : kIconSizes) {
        const std::string dir = args[0] + "/" + std::to_string(size) + "x" + std::to_string(size);
        QDir().mkpath(QString::fromStdString(dir));
        ok &= artwork::SavePicture(DrawAppIcon(size), dir + "/oxv+.png", "PNG");
    }
    return ok ? 0 : 1;
}

const ArtworkMode icons({"--icons", "", "DIR", WriteIcons});

}  // namespace
