#pragma once
// The collection panel ("my collections"): the imported pictures, videos and
// sounds as 96 x 86 thumbnails with their names over the tiled
// "effectlogo.dll", the selected one previewed in the preview player, a
// "Delete" context menu, dragging an entry onto the timeline editing surface,
// and importing (the files the main window's import commands chose, or files
// dropped from the file manager) with its notice, CDialogTip.
#include "library/CollectionDrag.h"
#include "library/CollectionImporter.h"
#include "model/CollectionInterfaces.h"
#include "model/CollectionItem.h"

#include <QListWidget>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CActiveArea;
class CDialogTip;
class IMessagePrompt;
class IPreview;
class ITimelineDropTarget;
class QLabel;
class QMenu;
class QAction;
class CDialogEffect;

// The list control: turns mouse events into the panel's drag and context
// menu, and files dropped from the file manager into an import.
class CCollectionList : public QListWidget {
public:
    explicit CCollectionList(CDialogEffect& panel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CDialogEffect& m_panel;
    int m_pressedRow = -1;
    QPoint m_pressedAt;
};

class CDialogEffect : public QWidget, public ICollectionStore, private IImportListener {
public:
    static constexpr int kThumbWidth = 96;
    static constexpr int kThumbHeight = 86;
    static constexpr const char* kHeading = "my collections:";
    static constexpr const char* kSubheading = "drag a clip and drop it on the timeline below";
    static constexpr int kDeleteCommand = 32839;

    // `runner` runs the FFmpeg steps of an import (a thread when null).
    CDialogEffect(IPreview* preview, CActiveArea* activeArea, IMessagePrompt* prompt, QWidget* parent = nullptr,
                  std::unique_ptr<IBackgroundRunner> runner = nullptr, ImportTools tools = DefaultImportTools());
    ~CDialogEffect() override;

    void SetDropTarget(ITimelineDropTarget* target);
    // Called after each change the user makes to the collection (an entry
    // imported or deleted), not when a project's collection is put in.
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    // Imports the files as `kind` (1 picture, 2 video, 3 sound; 0 by each
    // file's extension) in the background; returns the number of paths given.
    // A file already in the collection as that kind is not added again.
    int ImportFiles(const std::vector<std::string>& paths, int kind);
    bool IsImporting() const;
    void CancelImport();

    // The collection, for saving it with the project and restoring it on Open.
    const std::vector<CollectionItem>& Items() const { return m_items; }
    void SetItems(const std::vector<CollectionItem>& items);
    std::vector<CollectionItem> CollectionItems() const override { return m_items; }
    void RestoreCollection(const std::vector<CollectionItem>& items) override { SetItems(items); }

    // "Delete": the selected entry leaves the collection (no file is deleted).
    void DeleteSelected();

    // What tests look at.
    CCollectionList* List() const { return m_list; }
    CDialogTip* Tip() const { return m_tip; }
    QMenu* ContextMenu() const { return m_menu; }
    QAction* DeleteAction() const { return m_deleteAction; }
    QLabel* DragImage() const { return m_dragImage; }
    bool IsDragging() const { return m_drag.IsDragging(); }
    // The picture index of a list entry, and the pictures of the image list.
    int ImageIndexOf(int row) const;
    const std::vector<QPixmap>& Images() const { return m_images; }
    // The text the preview is given for an item.
    static std::string PreviewText(const CollectionItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class CCollectionList;

    // From the list control.
    void BeginDrag(int row, const QPoint& global);
    void DragMove(const QPoint& global);
    void DragDrop(const QPoint& global);
    void AbandonDrag();
    void ShowContextMenu(const QPoint& listPos);
    void ImportDropped(const std::vector<std::string>& paths);

    void OnCurrentRowChanged(int row);
    void TellActive();
    void AppendEntry(const CollectionItem& item);
    void SetListCursor();

    // IImportListener
    void ImportProgress(int number, int total, const std::string& name) override;
    void ImportAdded(const CollectionItem& item, const std::string& source) override;
    void ImportFinished(const std::vector<ImportFailure>& leftOut, bool cancelled) override;
    bool IsPathInUse(const std::string& path, const std::string& source) const override;
    bool HoldsSource(const std::string& source, int kind) const override;
    // The chosen file an entry was made from: its media path, or the file
    // converted to it (known for the entries of this session's imports).
    std::string SourceOf(const CollectionItem& item) const;
    void Changed();

    IPreview* m_preview;
    CActiveArea* m_activeArea;
    IMessagePrompt* m_prompt;
    std::function<void()> m_changed;
    std::vector<CollectionItem> m_items;
    std::map<std::string, std::string> m_convertedFrom;  // converted media path -> chosen file
    std::vector<QPixmap> m_images;  // the list's image list, grown one at a time
    CCollectionList* m_list = nullptr;
    CDialogTip* m_tip = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_deleteAction = nullptr;
    QLabel* m_dragImage = nullptr;
    CCollectionDrag m_drag;
    std::unique_ptr<CCollectionImporter> m_importer;
};
