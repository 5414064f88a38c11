#pragma once
// The folder each kind of file dialog starts in: where a file of that kind
// was last chosen, kept in the window's state file so it holds across
// starts. Before the first choice (or when that folder is gone) a dialog
// starts in the desktop's folder for the kind (Videos, Pictures, Music,
// Documents), else in the home folder; never in the working folder.
#include <array>
#include <string>

enum class FileDialogKind { Video, Image, Audio, Project, Movie };
inline constexpr int kFileDialogKinds = 5;

class CDialogFolders {
public:
    // `stateFile`: where the folders are kept (empty: in memory only).
    explicit CDialogFolders(std::string stateFile);

    // The kind of a collection import (MediaKind 1, 2 or 3).
    static FileDialogKind ForMediaKind(int mediaKind);

    std::string StartFolder(FileDialogKind kind) const;
    // A file chosen in a dialog of `kind`: its folder becomes the start.
    void RememberFile(FileDialogKind kind, const std::string& path);
    void RememberFolder(FileDialogKind kind, const std::string& folder);

private:
    std::string m_stateFile;
    std::array<std::string, kFileDialogKinds> m_folders;
};
