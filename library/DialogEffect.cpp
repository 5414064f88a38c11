/*
 * Builds the collection panel: a headed widget with an icon list of each item's thumbnail and
 * name. The list hands presses, moves, releases and Escape to the panel, which runs a drag onto
 * the timeline through CCollectionDrag. The panel is also its importer's listener: files dropped
 * from outside or given to ImportFiles go to a CCollectionImporter, its progress shows in a tip,
 * and the items it adds are appended. Row i shows m_items[i], and each row stores the index of its
 * picture in m_images. m_convertedFrom maps a converted copy's path back to the chosen file for
 * the duplicate checks.
 */
#include "library/DialogEffect.h"

#include "library/BackgroundRunner.h"
#include "library/DialogTip.h"
#include "library/ImportPlan.h"
#include "model/CollectionInterfaces.h"
#include "model/MediaKind.h"
#include "model/MessagePrompt.h"
#include "model/SubjectFileManager.h"
#include "platform/DefaultFont.h"
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <filesystem>

namespace {

// The data slot of a row that holds its index into m_images.
constexpr int kImageIndexRole = Qt::UserRole + 1;
// The list starts this far down, below the headings drawn in paintEvent.
constexpr int kListTop = 45;
// The drag picture hangs this far up and left of the pointer.
constexpr QPoint kDragHotSpot{8, 8};

LOGFONTW HeadingFont()
{
    LOGFONTW font;
    font.lfHeight = 15;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.SetFaceName(kDefaultFaceName);
    return font;
}

LOGFONTW SubheadingFont()
{
    LOGFONTW font;
    font.lfHeight = 12;
    return font;
}

// A thumbnail of exactly 96 x 86 (stretched, as the list shows every
// picture); white when the file is no picture.
QPixmap ThumbnailOf(const std::string& path)
{
    // Decoded straight at the list's size: a huge picture costs no more.
    QImageReader reader(QString::fromStdString(path));
    reader.setScaledSize(QSize(CDialogEffect::kThumbWidth, CDialogEffect::kThumbHeight));
    QImage image = reader.read();
    // A file that cannot be read gets a white picture of the same size, so every row has a
    // thumbnail.
    if (image.isNull()) {
        image = QImage(CDialogEffect::kThumbWidth, CDialogEffect::kThumbHeight, QImage::Format_RGB888);
        image.fill(Qt::white);
    }
    // Scaled again in case the reader returned another size; the RGB888 conversion gives every
    // thumbnail one format.
    return QPixmap::fromImage(image
                                  .scaled(CDialogEffect::kThumbWidth, CDialogEffect::kThumbHeight,
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB888));
}

}  // namespace

CCollectionList::CCollectionList(CDialogEffect& panel) : QListWidget(&panel), m_panel(panel)
{
    // Icon mode, single selection, a fixed layout wrapping left to right. The view's own drag is
    // off because the panel runs dragging out, while file drops from outside are taken on the
    // viewport.
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setIconSize(QSize(CDialogEffect::kThumbWidth, CDialogEffect::kThumbHeight));
    // Each cell is 16 wider and 26 taller than a thumbnail, leaving room for the name: 112 x 112
    // for 96 x 86.
    setGridSize(QSize(CDialogEffect::kThumbWidth + 16, CDialogEffect::kThumbHeight + 26));
    setTextElideMode(Qt::ElideMiddle);
    setUniformItemSizes(true);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::NoFrame);
    // The tiled background picture; the names are drawn over it.
    QPalette palette = this->palette();
    // Tiles a picture read from a data file in the program folder; if it does not load, the base
    // is white.
    const QPixmap background(QString::fromStdString(ProgramFolder::DataFile("effectlogo.dll")));
    palette.setBrush(QPalette::Base, background.isNull() ? QBrush(Qt::white) : QBrush(background));
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

void CCollectionList::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the selection first; then a left press on an entry records its row
    // and point as a possible drag start, and any other press clears it.
    QListWidget::mousePressEvent(event);
    m_pressedRow = -1;
    if (event->button() == Qt::LeftButton) {
        const QListWidgetItem* entry = itemAt(event->position().toPoint());
        m_pressedRow = entry ? row(entry) : -1;
        m_pressedAt = event->position().toPoint();
    }
}

void CCollectionList::mouseMoveEvent(QMouseEvent* event)
{
    // Mapped to global, because the drop target maps global points itself.
    const QPoint global = viewport()->mapToGlobal(event->position().toPoint());
    if (m_panel.IsDragging()) {
        m_panel.DragMove(global);
        return;
    }
    // A drag starts once the pointer has moved the platform's drag distance from the press,
    // measured as a Manhattan length; clearing the row lets one press start only one drag.
    if (m_pressedRow >= 0 &&
        (event->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int dragged = m_pressedRow;
        m_pressedRow = -1;
        m_panel.BeginDrag(dragged, global);
        return;
    }
    // No rubber band or drag of the view's own.
    if (m_pressedRow < 0 && !(event->buttons() & Qt::LeftButton))
        QListWidget::mouseMoveEvent(event);
}

void CCollectionList::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedRow = -1;
    // A left release during a drag ends it at that point and is not passed on, so the view does
    // not act on it too.
    if (m_panel.IsDragging() && event->button() == Qt::LeftButton) {
        m_panel.DragDrop(viewport()->mapToGlobal(event->position().toPoint()));
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CCollectionList::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken only during a drag; otherwise the list gets it.
    if (m_panel.IsDragging() && event->key() == Qt::Key_Escape) {
        m_panel.AbandonDrag();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CCollectionList::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu appears only through ShowContextMenu, which checks the selection.
    m_panel.ShowContextMenu(event->pos());
}

void CCollectionList::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted; the local files among them are picked out on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CCollectionList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CCollectionList::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    // URLs that are not local files are skipped; a drop with none left is ignored, and the rest
    // are imported with each kind chosen from the path.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_panel.ImportDropped(paths);
}

CDialogEffect::CDialogEffect(IPreview* preview, CActiveArea* activeArea, IMessagePrompt* prompt, QWidget* parent,
                             std::unique_ptr<IBackgroundRunner> runner, ImportTools tools)
    : QWidget(parent), m_preview(preview), m_activeArea(activeArea), m_prompt(prompt)
{
    // 314 x 155 dialog units for the list, under the headings.
    resize(472, 252 + kListTop);
    m_list = new CCollectionList(*this);
    m_list->setGeometry(1, kListTop, width() - 1, height() - kListTop);
    // A new current row shows its item in the preview; a click on any entry, the current one
    // included, makes the item area active.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { OnCurrentRowChanged(row); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { TellActive(); });

    m_tip = new CDialogTip(this);
    m_tip->SetOnCancel([this] { CancelImport(); });

    m_menu = new QMenu(this);
    m_deleteAction = m_menu->addAction(QStringLiteral("Delete"));
    m_deleteAction->setData(kDeleteCommand);
    connect(m_deleteAction, &QAction::triggered, this, [this] { DeleteSelected(); });

    // A frameless tool window that follows the pointer, lets the mouse through and is shown
    // without taking activation, so the list keeps getting the drag's events.
    m_dragImage = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->setAttribute(Qt::WA_ShowWithoutActivating);
    m_dragImage->hide();

    // With no runner given, a thread runner is made; another runner and other tools can be passed
    // in instead.
    if (!runner)
        runner = std::make_unique<CThreadRunner>();
    m_importer = std::make_unique<CCollectionImporter>(preview, static_cast<IImportListener*>(this), std::move(runner), std::move(tools));
}

CDialogEffect::~CDialogEffect()
{
    // The running tool ends and its thread is waited for before the list goes.
    m_importer.reset();
}

void CDialogEffect::SetDropTarget(ITimelineDropTarget* target)
{
    m_drag.SetTarget(target);
}

int CDialogEffect::ImportFiles(const std::vector<std::string>& paths, int kind)
{
    // Returns the count of paths queued, not of files that will be taken; an empty list starts
    // nothing and gives 0.
    if (paths.empty())
        return 0;
    m_importer->Import(paths, kind);
    return static_cast<int>(paths.size());
}

bool CDialogEffect::IsImporting() const
{
    return m_importer->IsBusy();
}

void CDialogEffect::CancelImport()
{
    m_importer->Cancel();
}

void CDialogEffect::ImportDropped(const std::vector<std::string>& paths)
{
    ImportFiles(paths, 0);
}

void CDialogEffect::SetItems(const std::vector<CollectionItem>& given)
{
    // A copy: `given` may be this panel's own list, emptied below.
    const std::vector<CollectionItem> items = given;
    // The import is cancelled, so its pending steps end in Finish and add nothing to the new list;
    // a drag running is ended, so it cannot drop a row cleared below.
    m_importer->Cancel();
    m_drag.Abandon();
    m_dragImage->hide();
    // Signals are blocked so clearing and refilling shows nothing in the preview.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_items.clear();
    m_images.clear();
    m_convertedFrom.clear();
    for (const CollectionItem& item : items) {
        // A project may come back after the thumbnails were cleared away;
        // only the import's own thumbnails are replaced, never a file the
        // project merely names.
        if (item.kind == MediaKind::Video && ImportPlan::IsOwnThumbnail(item.thumbPath))
            ImportPlan::EnsureThumbnail(item.thumbPath);
        m_items.push_back(item);
        AppendEntry(item);
    }
}

void CDialogEffect::AppendEntry(const CollectionItem& item)
{
    // Each picture goes to the end of m_images, and the new row records that index.
    m_images.push_back(ThumbnailOf(item.thumbPath));
    const int index = static_cast<int>(m_images.size()) - 1;
    auto* entry = new QListWidgetItem(QIcon(m_images.back()), QString::fromStdString(item.name));
    entry->setData(kImageIndexRole, index);
    entry->setToolTip(QString::fromStdString(item.mediaPath));
    m_list->addItem(entry);
}

int CDialogEffect::ImageIndexOf(int row) const
{
    const QListWidgetItem* entry = m_list->item(row);
    return entry ? entry->data(kImageIndexRole).toInt() : -1;
}

std::string CDialogEffect::PreviewText(const CollectionItem& item)
{
    // Videos and sounds give "thumb|media"; pictures give only the thumbnail path.
    if (item.kind == MediaKind::Video || item.kind == MediaKind::Audio)
        return item.thumbPath + "|" + item.mediaPath;
    return item.thumbPath;
}

void CDialogEffect::TellActive()
{
    if (m_activeArea)
        m_activeArea->Set(PlayerMode::Item);
}

void CDialogEffect::OnCurrentRowChanged(int row)
{
    // Rows outside m_items, such as -1 when the list empties, are ignored.
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    const CollectionItem& item = m_items[static_cast<std::size_t>(row)];
    TellActive();
    if (m_preview)
        m_preview->ShowItem(PreviewText(item), item.kind, 1);
}

void CDialogEffect::DeleteSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    // Read before the row is taken out of the list.
    const int image = ImageIndexOf(row);
    {
        // The selection moves on below, once the entry is gone.
        const QSignalBlocker blocker(m_list);
        if (image >= 0 && image < static_cast<int>(m_images.size()))
            m_images.erase(m_images.begin() + image);
        delete m_list->takeItem(row);
        // Every following entry's picture moved up one place.
        for (int i = row; i < m_list->count(); ++i) {
            QListWidgetItem* entry = m_list->item(i);
            // Deleting row 1 of three removes image 1, and the entry that becomes row 1 has its
            // index lowered from 2 to 1.
            const int index = entry->data(kImageIndexRole).toInt() - 1;
            entry->setData(kImageIndexRole, index);
            if (index >= 0 && index < static_cast<int>(m_images.size()))
                entry->setIcon(QIcon(m_images[static_cast<std::size_t>(index)]));
        }
        // Erased by media path while the item is still in m_items; the item goes on the next line.
        m_convertedFrom.erase(m_items[static_cast<std::size_t>(row)].mediaPath);
        m_items.erase(m_items.begin() + row);
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
    // Told after the signals are unblocked; setting the current row next fires a normal row change
    // and shows the item in the preview.
    Changed();
    if (m_list->count() > 0) {
        // Deleting row 3 of four selects row 2; otherwise the row at the deleted place.
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
        m_list->setFocus();
    }
}

void CDialogEffect::ShowContextMenu(const QPoint& listPos)
{
    TellActive();
    // No menu without a selected current entry, though the item area is made active either way.
    if (m_list->currentRow() < 0 || !m_list->currentItem() || !m_list->currentItem()->isSelected())
        return;
    m_menu->popup(m_list->viewport()->mapToGlobal(listPos + QPoint(0, 5)));
}

void CDialogEffect::BeginDrag(int row, const QPoint& global)
{
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    const CollectionItem& item = m_items[static_cast<std::size_t>(row)];
    m_drag.Begin(row, item);
    // The picture is read again from the file instead of being taken from m_images.
    m_dragImage->setPixmap(ThumbnailOf(item.thumbPath));
    m_dragImage->resize(kThumbWidth, kThumbHeight);
    m_dragImage->move(global - kDragHotSpot);
    m_dragImage->show();
    // One Move at once, so the target hears of the drag and the cursor is set before the pointer
    // moves again.
    DragMove(global);
}

void CDialogEffect::DragMove(const QPoint& global)
{
    m_dragImage->move(global - kDragHotSpot);
    const CCollectionDrag::Cursor cursor = m_drag.Move(global.x(), global.y());
    m_list->viewport()->setCursor(cursor == CCollectionDrag::Cursor::Arrow ? Qt::ArrowCursor
                                                                            : Qt::ForbiddenCursor);
}

void CDialogEffect::DragDrop(const QPoint& global)
{
    m_dragImage->hide();
    // The drop's result is not used: the cursor goes back to busy or normal either way.
    m_drag.Drop(global.x(), global.y());
    SetListCursor();
}

void CDialogEffect::AbandonDrag()
{
    m_dragImage->hide();
    m_drag.Abandon();
    SetListCursor();
}

void CDialogEffect::SetListCursor()
{
    // Busy while an import runs, so the cursor after a drag matches the import's state.
    if (IsImporting())
        m_list->viewport()->setCursor(Qt::BusyCursor);
    else
        m_list->viewport()->unsetCursor();
}

void CDialogEffect::ImportProgress(int number, int total, const std::string& name)
{
    m_tip->SetProgress(number, total, name);
    // The tip is centred only when it first shows; later calls only update its text.
    if (!m_tip->isVisible())
        m_tip->ShowCentred(this);
    SetListCursor();
}

void CDialogEffect::ImportAdded(const CollectionItem& item, const std::string& source)
{
    // A converted item is remembered under its copy's path, so SourceOf and HoldsSource compare
    // the chosen file.
    if (item.mediaPath != source)
        m_convertedFrom[item.mediaPath] = source;
    m_items.push_back(item);
    AppendEntry(item);
    Changed();
}

void CDialogEffect::Changed()
{
    if (m_changed)
        m_changed();
}

std::string CDialogEffect::SourceOf(const CollectionItem& item) const
{
    const auto found = m_convertedFrom.find(item.mediaPath);
    // Items that were not converted are their own source.
    return found == m_convertedFrom.end() ? item.mediaPath : found->second;
}

bool CDialogEffect::HoldsSource(const std::string& source, int kind) const
{
    // The same file however its path is written (".", "..", links).
    std::error_code ec;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(source, ec);
    for (const CollectionItem& item : m_items) {
        if (item.kind != kind)
            continue;
        std::error_code itemEc;
        const std::filesystem::path held = std::filesystem::weakly_canonical(SourceOf(item), itemEc);
        // If either path cannot be made canonical the raw strings are compared, so a file that is
        // gone still matches the exact path it was imported as.
        if (ec || itemEc ? SourceOf(item) == source : held == wanted)
            return true;
    }
    return false;
}

// The cancelled flag is not used: a cancelled import reports its left-out files too, and the last
// row becomes current, which shows it in the preview.
void CDialogEffect::ImportFinished(const std::vector<ImportFailure>& leftOut, bool)
{
    m_tip->hide();
    SetListCursor();
    if (m_list->count() > 0) {
        m_list->setFocus();
        m_list->setCurrentRow(m_list->count() - 1);
        m_list->scrollToItem(m_list->item(m_list->count() - 1));
    }
    if (leftOut.empty() || !m_prompt)
        return;
    // One message lists every file left out with its reason, e.g. "a.avi: the file cannot be
    // found".
    std::string text = leftOut.size() == 1 ? "This file was not imported:" : "These files were not imported:";
    for (const ImportFailure& failure : leftOut)
        text += "\n" + failure.path + ": " + failure.reason;
    m_prompt->ShowMessage(ProjectMessages::kCaption, QString::fromStdString(text).toStdU16String());
}

bool CDialogEffect::IsPathInUse(const std::string& path, const std::string& source) const
{
    for (const CollectionItem& item : m_items) {
        // An item of the same file is made again the same way.
        if (item.mediaPath == source)
            continue;
        // Any one of the item's three paths counts as a use.
        if (item.thumbPath == path || item.mediaPath == path || item.soundPath == path)
            return true;
    }
    return false;
}

void CDialogEffect::paintEvent(QPaintEvent*)
{
    // Draws into an image through the platform's device context, then copies it to the widget in
    // one step: white ground, a blue line on the left edge from y 50 to 20 above the bottom, and
    // the two headings.
    QImage surface(size(), QImage::Format_RGB32);
    {
        CDC dc(surface);
        dc.FillSolidRect({0, 0, width(), height()}, RGB(255, 255, 255));
        const Pen old = dc.SelectPen({PenStyle::Solid, 1, RGB(0, 128, 255)});
        dc.MoveTo(0, 50);
        dc.LineTo(0, height() - 20);
        dc.SelectPen(old);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SelectFont(HeadingFont());
        dc.TextOut(5, 5, QString::fromLatin1(kHeading).toStdU16String());
        dc.SelectFont(SubheadingFont());
        dc.TextOut(5, 20, QString::fromLatin1(kSubheading).toStdU16String());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, surface);
}

void CDialogEffect::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Clamped to 0 so a widget smaller than the heading area gives the list no negative size.
    m_list->setGeometry(1, kListTop, std::max(0, width() - 1), std::max(0, height() - kListTop));
}

void CDialogEffect::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_list->setFocus();
    if (m_list->count() > 0) {
        // The first row becomes current on show; if it already is, no row change fires, so the
        // preview is told directly.
        if (m_list->currentRow() == 0)
            OnCurrentRowChanged(0);
        else
            m_list->setCurrentRow(0);
    }
    TellActive();
}
