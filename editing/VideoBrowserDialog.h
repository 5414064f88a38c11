#pragma once
// What the effect browser and the transition browser share: a list of the
// offered catalogue entries with their preview pictures, a click that previews
// an entry on the sample picture, and a drag that attaches an entry to the
// timeline editing surface. CVideoBrowser is the logic, driven by tests
// without a window; CVideoBrowserDialog turns the list's mouse events into its
// calls.
#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CActiveArea;
class IPreview;
class ITimelineDropTarget;
class QLabel;

// Everything in which the two browsers differ.
struct VideoBrowserCatalogue {
    const char* heading;  // painted in the heading font
    const char* hint;     // painted below it in the hint font
    int rows;             // catalogue rows, hidden ones included
    int dragKind;         // DragKind passed to the surface's DragOver
    int previewSource;    // ShowItem's b, also the preview's mode of the entry
    int shownNumber;      // the entry (identifier + 1) previewed when the browser is shown
    const char* (*nameOf)(int id);
    std::vector<int> (*offered)();
    int (*atPosition)(int position);  // -1 when the position has no entry
    QImage (*picture)(int id);        // null when it cannot be loaded
    void (*drop)(ITimelineDropTarget& target, const std::string& name, int id);
};

class CVideoBrowser {
public:
    // The preview and the surface may be absent (nothing is shown or dropped).
    CVideoBrowser(const VideoBrowserCatalogue& catalogue, IPreview* preview, CActiveArea* activeArea,
                  ITimelineDropTarget* surface);

    const VideoBrowserCatalogue& Catalogue() const { return m_catalogue; }
    // The identifier at a list position; -1 when there is none.
    int IdentifierAt(int position) const;

    // The selection moved: the browser's pane becomes the active one.
    void ItemChanged();
    // A click at a list position (-1 off the items).
    void Click(int position);
    // The browser became visible.
    void Shown();

    // Dragging. BeginDrag is false when the position has no entry.
    bool BeginDrag(int position);
    bool IsDragging() const { return m_dragging; }
    int DraggedIdentifier() const { return m_draggedId; }
    // The cursor moved to a global point: true when it is over the surface
    // (which was told the point), false when a drop there would do nothing.
    bool DragMove(QPoint global);
    // The button went up at a global point: ends the drag and attaches the
    // entry when the point lies on the surface.
    void Drop(QPoint global);
    // The drag was abandoned (focus lost, window hidden): nothing attached.
    void CancelDrag();

private:
    void Preview(int number);
    void EndDrag();

    VideoBrowserCatalogue m_catalogue;
    IPreview* m_preview;
    CActiveArea* m_activeArea;
    ITimelineDropTarget* m_surface;
    bool m_dragging = false;
    int m_draggedId = -1;
    bool m_markerShown = false;  // the surface shows a drop marker for us
};

class CVideoBrowserDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 95;
    static constexpr int kPictureHeight = 80;
    static constexpr int kListLeft = 1;
    static constexpr int kListTop = 45;

    CVideoBrowserDialog(const VideoBrowserCatalogue& catalogue, IPreview* preview, CActiveArea* activeArea,
                        ITimelineDropTarget* surface, QWidget* parent = nullptr);
    ~CVideoBrowserDialog() override;

    CVideoBrowser& Browser() { return m_browser; }
    QListWidget* List() const { return m_list; }
    // Fills the list the first time (the browser fills it when first shown).
    void Fill();
    bool IsFilled() const { return m_filled; }
    // The drag picture, while a drag lasts.
    QWidget* DragImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DragTo(QPoint global);
    void FinishDrag(QPoint global, bool drop);
    void SelectFirst();

    CVideoBrowser m_browser;
    QListWidget* m_list;
    std::vector<QPixmap> m_pictures;  // by identifier; null where none loaded
    bool m_filled = false;
    QPoint m_pressPos;
    int m_pressedPosition = -1;
    bool m_pressed = false;
    std::unique_ptr<QLabel> m_dragImage;
};
