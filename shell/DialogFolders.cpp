/*
 * Keeps one folder per file-dialog kind in an array indexed by the kind's enum value. The array is
 * loaded from the [folders] section of the state file on construction and written back one key at
 * a time as folders change. StartFolder falls back from the remembered folder to the desktop
 * folder for the kind, then to home. RememberFile reduces a chosen file to its parent folder and
 * passes it to RememberFolder.
 */
#include "shell/DialogFolders.h"

#include "model/MediaKind.h"
#include "shell/IniFile.h"

#include <QDir>
#include <QStandardPaths>

#include <filesystem>

namespace {

constexpr char kSection[] = "folders";

struct KindEntry {
    const char* key;
    QStandardPaths::StandardLocation desktopFolder;
};
// In FileDialogKind's order.
constexpr KindEntry kKinds[kFileDialogKinds] = {
    {"video", QStandardPaths::MoviesLocation},    {"image", QStandardPaths::PicturesLocation},
    {"audio", QStandardPaths::MusicLocation},     {"project", QStandardPaths::DocumentsLocation},
    {"movie", QStandardPaths::MoviesLocation},
};

// Indexes kKinds by the enum value, so kKinds must list its entries in FileDialogKind's order;
// Movie, value 4, takes the fifth entry.
const KindEntry& EntryOf(FileDialogKind kind)
{
    return kKinds[static_cast<int>(kind)];
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path counts
    // as not a folder.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

CDialogFolders::CDialogFolders(std::string stateFile) : m_stateFile(std::move(stateFile))
{
    // Without a state file every folder starts empty, so StartFolder uses the desktop or home
    // folder until a choice is made.
    if (m_stateFile.empty())
        return;
    CIniFile ini;
    ini.Load(m_stateFile);
    for (int i = 0; i < kFileDialogKinds; ++i)
        m_folders[static_cast<std::size_t>(i)] = ini.Get(kSection, kKinds[i].key, "");
}

FileDialogKind CDialogFolders::ForMediaKind(int mediaKind)
{
    switch (mediaKind) {
    case MediaKind::Picture: return FileDialogKind::Image;
    case MediaKind::Audio: return FileDialogKind::Audio;
    // Any other value, MediaKind::Video included, opens the video dialog.
    default: return FileDialogKind::Video;
    }
}

std::string CDialogFolders::StartFolder(FileDialogKind kind) const
{
    const std::string& remembered = m_folders[static_cast<std::size_t>(kind)];
    if (IsFolder(remembered))
        return remembered;
    const std::string desktop = QStandardPaths::writableLocation(EntryOf(kind).desktopFolder).toStdString();
    if (IsFolder(desktop))
        return desktop;
    return QDir::homePath().toStdString();
}

void CDialogFolders::RememberFile(FileDialogKind kind, const std::string& path)
{
    if (path.empty())
        return;
    // For "/a/b/c.mp4" the folder is "/a/b"; a bare file name has an empty parent, which
    // RememberFolder ignores.
    RememberFolder(kind, std::filesystem::path(path).parent_path().string());
}

void CDialogFolders::RememberFolder(FileDialogKind kind, const std::string& folder)
{
    // An unchanged folder returns early, so choosing again from the same folder does not rewrite
    // the state file.
    if (folder.empty() || m_folders[static_cast<std::size_t>(kind)] == folder)
        return;
    m_folders[static_cast<std::size_t>(kind)] = folder;
    // Kept at once: a crash later must not lose it.
    if (!m_stateFile.empty())
        CIniFile::Write(m_stateFile, kSection, EntryOf(kind).key, folder);
}
