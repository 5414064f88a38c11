/*
 * Lets the user pick an entry from a catalogue shown as an icon list and drag it onto the timeline
 * surface. CVideoBrowser holds the drag state and talks to the preview, the active area and the
 * drop target. CVideoBrowserDialog owns the Qt list and turns the mouse events on its viewport
 * into BeginDrag, DragMove, Drop or CancelDrag calls. A drag starts only after a left press moves
 * past the platform's drag distance; a floating picture then follows the cursor until release
 * drops the entry or hiding the dialog cancels the drag. The list is filled on the first show, and
 * clicks and shows switch the player to item mode and preview an entry.
 */
#include "editing/VideoBrowserDialog.h"

#include "editing/EditingInterfaces.h"
#include "platform/DefaultFont.h"
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Both browsers preview their entries on the same sample picture.
constexpr const char* kSamplePicture = "sample1.dll";

// Only height, weight, character set and face are set; FontFromLogFont turns the result into a
// QFont.
LOGFONTW BrowserFont(int height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(kDefaultFaceName);
    return lf;
}

// Negative heights follow the LOGFONT rule of measuring the character rather than the whole cell.
constexpr int kHeadingHeight = -15;
constexpr int kHintHeight = -12;
constexpr COLORREF kLineColour = 0xFF8000;
// Where the drag picture hangs from the cursor.
const QPoint kDragHotSpot(8, 8);

// The list is filled behind a wait cursor, restored however Fill leaves.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack; the destructor pops the one the constructor pushed.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copies are forbidden because each copy's destructor would pop the stack once more.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- CVideoBrowser

CVideoBrowser::CVideoBrowser(const VideoBrowserCatalogue& catalogue, IPreview* preview, CActiveArea* activeArea,
                             ITimelineDropTarget* surface)
    : m_catalogue(catalogue), m_preview(preview), m_activeArea(activeArea), m_surface(surface)
{
}

// Turns a list row into a catalogue identifier; a negative row, which indexAt gives for empty
// space, yields -1 without asking the catalogue.
int CVideoBrowser::IdentifierAt(int position) const
{
    if (position < 0)
        return -1;
    return m_catalogue.atPosition(position);
}

// Switches the player to item mode, so the preview shows browser entries rather than the timeline.
void CVideoBrowser::ItemChanged()
{
    if (m_activeArea)
        m_activeArea->Set(PlayerMode::Item);
}

void CVideoBrowser::Click(int position)
{
    ItemChanged();
    const int id = IdentifierAt(position);
    // Preview numbers are one above identifiers: identifier 0 previews number 1.
    if (id >= 0)
        Preview(id + 1);
}

void CVideoBrowser::Shown()
{
    ItemChanged();
    // On show the preview uses the catalogue's own number rather than the selected row.
    Preview(m_catalogue.shownNumber);
}

void CVideoBrowser::Preview(int number)
{
    if (m_preview)
        m_preview->ShowItem(ProgramFolder::DataFile(kSamplePicture), number, m_catalogue.previewSource);
}

// A drag is recorded only for a row that maps to an identifier; no marker is on the surface yet,
// so the marker flag starts false.
bool CVideoBrowser::BeginDrag(int position)
{
    const int id = IdentifierAt(position);
    if (id < 0)
        return false;
    m_draggedId = id;
    m_dragging = true;
    m_markerShown = false;
    return true;
}

// Returns whether the pointer is over the surface; the dialog turns this into the arrow or the
// forbidden cursor.
bool CVideoBrowser::DragMove(QPoint global)
{
    if (!m_dragging)
        return false;
    int x = 0;
    int y = 0;
    if (m_surface && m_surface->MapFromGlobal(global.x(), global.y(), &x, &y)) {
        m_surface->DragOver(x, y, m_catalogue.dragKind);
        m_markerShown = true;
        return true;
    }
    // Off the surface: the marker it showed for this drag must not stay.
    if (m_markerShown && m_surface)
        m_surface->DragLeave();
    m_markerShown = false;
    return false;
}

void CVideoBrowser::Drop(QPoint global)
{
    if (!m_dragging)
        return;
    const int id = m_draggedId;
    int x = 0;
    int y = 0;
    const bool onSurface = m_surface && m_surface->MapFromGlobal(global.x(), global.y(), &x, &y);
    // The identifier is checked against the catalogue's row count before its name is looked up; a
    // drop off the surface or with a bad identifier becomes a cancel.
    if (onSurface && id >= 0 && id < m_catalogue.rows) {
        // The drag state is cleared before handing over, so the browser is idle whatever the drop
        // call does.
        EndDrag();
        m_catalogue.drop(*m_surface, m_catalogue.nameOf(id), id);
        return;
    }
    CancelDrag();
}

void CVideoBrowser::CancelDrag()
{
    // DragLeave is sent only if a marker was shown, so a drag that never reached the surface sends
    // nothing.
    if (m_markerShown && m_surface)
        m_surface->DragLeave();
    EndDrag();
}

void CVideoBrowser::EndDrag()
{
    m_dragging = false;
    m_draggedId = -1;
    m_markerShown = false;
}

// ---------------------------------------------------------- CVideoBrowserDialog

CVideoBrowserDialog::CVideoBrowserDialog(const VideoBrowserCatalogue& catalogue, IPreview* preview,
                                         CActiveArea* activeArea, ITimelineDropTarget* surface, QWidget* parent)
    : QWidget(parent), m_browser(catalogue, preview, activeArea, surface), m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("list1006"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kPictureWidth, kPictureHeight));
    // Each grid cell leaves room around the picture for the wrapped caption.
    m_list->setGridSize(QSize(kPictureWidth + 40, kPictureHeight + 44));
    m_list->setWordWrap(true);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The browser drags by itself, onto the editing surface only.
    m_list->setDragEnabled(false);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setFrameShape(QFrame::NoFrame);
    // The filter sits on the viewport, where the mouse events land, and drives the drag and click
    // handling in eventFilter.
    m_list->viewport()->installEventFilter(this);
    // currentRowChanged gives -1 when there is no current item, and that case is ignored.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_browser.ItemChanged();
    });
    // A placeholder size until resizeEvent gives the list the rest of the widget.
    m_list->setGeometry(kListLeft, kListTop, 1, 1);
}

CVideoBrowserDialog::~CVideoBrowserDialog() = default;

void CVideoBrowserDialog::Fill()
{
    // The catalogue is read on the first show only, so later shows keep the same list.
    if (m_filled)
        return;
    m_filled = true;
    WaitCursor wait;
    const VideoBrowserCatalogue& catalogue = m_browser.Catalogue();
    // There is one slot per catalogue row, indexed by identifier, so every identifier from
    // offered() must lie in 0..rows-1.
    m_pictures.assign(static_cast<std::size_t>(catalogue.rows), QPixmap());
    // Signals are blocked while items go in, so adding them does not fire currentRowChanged and
    // switch the player mode.
    const QSignalBlocker quiet(m_list);
    for (const int id : catalogue.offered()) {
        const QImage picture = catalogue.picture(id);
        // A picture that cannot be loaded leaves the slot empty; the entry is
        // listed all the same.
        if (!picture.isNull())
            m_pictures[static_cast<std::size_t>(id)] = QPixmap::fromImage(picture.scaled(
                kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        auto* item = new QListWidgetItem(QString::fromUtf8(catalogue.nameOf(id)), m_list);
        item->setData(Qt::UserRole, id);
        if (!m_pictures[static_cast<std::size_t>(id)].isNull())
            item->setIcon(QIcon(m_pictures[static_cast<std::size_t>(id)]));
    }
    SelectFirst();
}

void CVideoBrowserDialog::SelectFirst()
{
    m_list->setFocus();
    if (m_list->count() > 0) {
        // The current row is set under a signal blocker, so the row-changed handler does not run;
        // showEvent calls Shown itself afterwards.
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(0);
    }
}

// Null except between the first move of a drag and its end.
QWidget* CVideoBrowserDialog::DragImage() const
{
    return m_dragImage.get();
}

void CVideoBrowserDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(QColor(GetRValue(kLineColour), GetGValue(kLineColour), GetBValue(kLineColour)), 1));
    // A one-pixel line down the left edge, from below the hint text to near the bottom.
    painter.drawLine(0, 50, 0, height() - 20);

    const VideoBrowserCatalogue& catalogue = m_browser.Catalogue();
    painter.setPen(Qt::black);
    painter.setFont(FontFromLogFont(BrowserFont(kHeadingHeight)));
    painter.drawText(QRect(5, 5, width() - 5, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromUtf8(catalogue.heading));
    painter.setFont(FontFromLogFont(BrowserFont(kHintHeight)));
    painter.drawText(QRect(5, 20, width() - 5, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromUtf8(catalogue.hint));
}

void CVideoBrowserDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list fills everything right of and below its fixed offset; max keeps the size
    // non-negative in a very small widget.
    m_list->setGeometry(kListLeft, kListTop, std::max(0, width() - kListLeft), std::max(0, height() - kListTop));
}

void CVideoBrowserDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Fill does nothing after its first run, but SelectFirst runs on every show, so the list
    // always opens on its first entry.
    Fill();
    SelectFirst();
    m_browser.Shown();
}

void CVideoBrowserDialog::hideEvent(QHideEvent* event)
{
    // A drag cannot outlive the dialog: it is cancelled rather than dropped, so the point passed
    // is not used.
    if (m_browser.IsDragging())
        FinishDrag(QPoint(), false);
    QWidget::hideEvent(event);
}

bool CVideoBrowserDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the list viewport is handled here; anything else goes to the base filter.
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_pressPos = mouse->position().toPoint();
            // The row under the press is remembered now, because by the time the drag starts the
            // pointer may be over another row or none.
            m_pressedPosition = m_list->indexAt(m_pressPos).row();
        }
        // The press is not consumed, so the list still selects the row as usual.
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (m_browser.IsDragging()) {
            DragTo(global);
            // While dragging, moves are consumed so the list does not change its selection under
            // the pointer.
            return true;
        }
        // The distance is the Manhattan length from the press: a press at (10,10) moved to (13,12)
        // has travelled 3+2=5 pixels.
        if (m_pressed && (mouse->buttons() & Qt::LeftButton) && m_pressedPosition >= 0 &&
            (mouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance() &&
            m_browser.BeginDrag(m_pressedPosition)) {
            DragTo(global);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = false;
        // A release that ends a drag is not also treated as a click, but it is still passed on so
        // the list finishes its own press.
        if (m_browser.IsDragging()) {
            FinishDrag(mouse->globalPosition().toPoint(), true);
            return false;
        }
        // A click on empty space gives row -1, which still sets item mode but previews nothing.
        m_browser.Click(m_list->indexAt(mouse->position().toPoint()).row());
        return false;
    }
    default:
        return false;
    }
}

// Moves the drag picture to the cursor and tells the surface where it is;
// the picture appears at the first move of a drag.
void CVideoBrowserDialog::DragTo(QPoint global)
{
    if (!m_dragImage) {
        // A frameless tool window that takes neither input nor focus, so pointer events keep
        // reaching the list viewport during the drag.
        m_dragImage = std::make_unique<QLabel>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        const int id = m_browser.DraggedIdentifier();
        // The identifier is range-checked against the picture slots; an empty or missing picture
        // is replaced by a grey block of the picture size.
        QPixmap picture = id >= 0 && id < static_cast<int>(m_pictures.size())
                              ? m_pictures[static_cast<std::size_t>(id)]
                              : QPixmap();
        if (picture.isNull()) {
            picture = QPixmap(kPictureWidth, kPictureHeight);
            picture.fill(Qt::lightGray);
        }
        m_dragImage->setPixmap(picture);
        m_dragImage->resize(picture.size());
        m_dragImage->show();
    }
    m_dragImage->move(global - kDragHotSpot);
    const bool over = m_browser.DragMove(global);
    // The forbidden cursor shows while the pointer is off the surface, where a release would
    // cancel the drag.
    m_list->viewport()->setCursor(over ? Qt::ArrowCursor : Qt::ForbiddenCursor);
}

void CVideoBrowserDialog::FinishDrag(QPoint global, bool drop)
{
    // The picture goes first so it does not linger while the drop is handled; unsetCursor gives
    // the viewport back its own cursor.
    m_dragImage.reset();
    m_list->viewport()->unsetCursor();
    if (drop)
        m_browser.Drop(global);
    else
        m_browser.CancelDrag();
}
