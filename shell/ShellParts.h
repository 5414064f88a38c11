#pragma once
// What the main window is built from: the panes (each made by a factory, so
// the real windows, placeholders or fakes can be put in), the interfaces it
// drives, and the outside services it calls. An empty factory gives a
// placeholder pane with the pane's name.
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CActiveArea;
class CMediaPart;
class ICollectionStore;
class IEditingSurface;
class IPreview;
class IShellPrompt;
class QWidget;

using PaneFactory = std::function<QWidget*(QWidget* parent)>;

struct CShellParts {
    // Upper right: the preview player.
    PaneFactory preview;
    // Lower row: the timeline window holding the editing surface.
    PaneFactory timeline;
    // Upper left, right of the task pane: exactly one of these shows.
    PaneFactory collection;
    PaneFactory effectBrowser;
    PaneFactory transitionBrowser;
    // Upper left, over the whole view when chosen.
    PaneFactory titlePlacement;
    PaneFactory titlesEditor;

    IEditingSurface* surface = nullptr;
    IPreview* player = nullptr;  // the preview behind the preview pane
    CActiveArea* activeArea = nullptr;
    // The collection behind the collection pane: New empties it.
    ICollectionStore* collectionStore = nullptr;
    // Null: the main window shows real message boxes and file dialogs.
    IShellPrompt* prompt = nullptr;

    // When a pane makes the preview show an item: the kind of the collection
    // item it shows (nothing when the item is an effect or a transition of
    // a browser). Seeking follows it.
    std::function<std::optional<int>()> previewedItemKind;
    // The collection's import of chosen files (MediaKind 1, 2 or 3).
    std::function<void(const std::vector<std::string>& paths, int kind)> importMedia;
    // The titles editor (already shown over the upper left) starts a new
    // title at a placement, or edits an existing title.
    std::function<void(int placement)> startTitle;
    std::function<void(CMediaPart* title)> editTitle;
    // Opens a page or a file with the desktop's default handler; false when
    // the desktop could not (null: QDesktopServices).
    std::function<bool(const QUrl& url)> openUrl;
    // Whether a sound device can play the preview's sound (null: Qt
    // Multimedia's list of outputs).
    std::function<bool()> soundOutputAvailable;
    // Where the recent list lives; empty: the program's writable folder.
    std::string recentFilePath;
    // False for a run that must leave no trace (--screenshot): the recent
    // list is neither read nor written and nothing is autosaved.
    bool keepState = true;
    // The autosave's recovery file; empty: in the program's writable folder.
    std::string recoveryFilePath;
    // Where the window's place and the file dialogs' folders are kept; empty:
    // "oxvplus-state.ini" in the program's writable folder.
    std::string stateFilePath;
};
