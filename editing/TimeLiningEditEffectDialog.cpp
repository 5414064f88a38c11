/*
 * Hosts the timeline editor in a Qt widget. Paint events draw the image the editor renders, and
 * resizes pass the widget size on. Mouse presses, moves and releases are forwarded as points, and
 * the cursor the editor asks for is applied after each one. A right press gets a context menu from
 * the editor; the menu presenter shows it, and the chosen command goes back to the editor, with 0
 * meaning nothing was chosen. Hiding the widget, losing activation or losing the mouse grab
 * cancels any gesture in progress, while drags from other browsers arrive through the drop-target
 * calls and the title and project calls pass straight through.
 */
#include "editing/TimeLiningEditEffectDialog.h"

#include "platform/Utf16.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

// The default presenter is the static ShowMenu, which runs a modal QMenu; SetMenuPresenter can
// replace it.
CTimeLiningEditEffectDialog::CTimeLiningEditEffectDialog(CActiveArea& activeArea, QWidget* parent,
                                                         std::unique_ptr<CMediaMaker> maker)
    : QWidget(parent), m_editor(activeArea, std::move(maker)), m_menuPresenter(&CTimeLiningEditEffectDialog::ShowMenu)
{
    setObjectName(QStringLiteral("165"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent draws the rendered frame at the origin and nothing else, so Qt is told to skip
    // erasing the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Files dragged from the file manager are taken and ignored here.
    setAcceptDrops(true);
    // Any change the editor makes asks for a repaint through update(), which Qt merges into one
    // later paintEvent.
    m_editor.SetRedraw([this] { update(); });
}

CTimeLiningEditEffectDialog::~CTimeLiningEditEffectDialog() = default;

// ---------------------------------------------------------------- painting, layout

void CTimeLiningEditEffectDialog::paintEvent(QPaintEvent*)
{
    // The editor renders the whole surface into one image on every paint; the update region in the
    // event is not used.
    const QImage frame = m_editor.Render();
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

void CTimeLiningEditEffectDialog::resizeEvent(QResizeEvent*)
{
    // Passes the new width and height on, so the editor's layout and its next rendered frame
    // follow the widget's size.
    m_editor.Resize(width(), height());
}

// ---------------------------------------------------------------- mouse

void CTimeLiningEditEffectDialog::ShowCursor(SurfaceCursor cursor)
{
    // Maps each of the four editor cursors onto a Qt cursor shape.
    switch (cursor) {
    case SurfaceCursor::Arrow: setCursor(Qt::ArrowCursor); break;
    case SurfaceCursor::SizeWestEast: setCursor(Qt::SizeHorCursor); break;
    case SurfaceCursor::Move: setCursor(Qt::SizeAllCursor); break;
    case SurfaceCursor::NoEntry: setCursor(Qt::ForbiddenCursor); break;
    }
}

void CTimeLiningEditEffectDialog::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Qt grabs the mouse for the press until the release.
        ShowCursor(m_editor.LeftButtonDown({p.x(), p.y()}));
    } else if (event->button() == Qt::RightButton) {
        // The editor decides what the right press hits and returns the menu for it; an empty menu
        // shows nothing.
        const ContextMenu menu = m_editor.RightButtonDown({p.x(), p.y()});
        if (!menu.entries.empty() && m_menuPresenter) {
            // A presenter returns 0 when the menu is dismissed, so only a real choice runs a
            // command.
            if (const int command = m_menuPresenter(menu, event->globalPosition().toPoint()))
                m_editor.RunCommand(command);
        }
    }
    // Accepting keeps the press from propagating to the parent widget.
    event->accept();
}

void CTimeLiningEditEffectDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Mouse tracking is on, so moves arrive with or without a button held and hovering also
    // updates the cursor.
    ShowCursor(m_editor.MouseMove({p.x(), p.y()}));
    event->accept();
}

void CTimeLiningEditEffectDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        // Only the left button ends a gesture; a right release does nothing because the menu was
        // handled on the press.
        m_editor.LeftButtonUp({p.x(), p.y()});
    }
    event->accept();
}

void CTimeLiningEditEffectDialog::leaveEvent(QEvent* event)
{
    // Without a button held the pointer simply left: no tooltip stays.
    if (!m_editor.MouseIsDown())
        m_editor.MouseMove({-1, -1});
    QWidget::leaveEvent(event);
}

void CTimeLiningEditEffectDialog::hideEvent(QHideEvent* event)
{
    // A hidden surface can neither finish a gesture nor keep a drop marker, so both are dropped
    // before Qt hides it.
    m_editor.CancelGesture();
    m_editor.DragLeave();
    QWidget::hideEvent(event);
}

void CTimeLiningEditEffectDialog::changeEvent(QEvent* event)
{
    // Switching to another window mid-gesture would leave the gesture waiting for a release that
    // this widget never receives.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_editor.CancelGesture();
    QWidget::changeEvent(event);
}

bool CTimeLiningEditEffectDialog::event(QEvent* event)
{
    // Another window took the mouse in the middle of a gesture.
    if (event->type() == QEvent::UngrabMouse)
        m_editor.CancelGesture();
    return QWidget::event(event);
}

int CTimeLiningEditEffectDialog::ShowMenu(const ContextMenu& menu, const QPoint& globalPos)
{
    // The local menu runs its own event loop inside exec and is destroyed on return; each action
    // carries its command number in its data.
    QMenu popup;
    for (const ContextMenuEntry& entry : menu.entries)
        popup.addAction(ToQString(entry.caption))->setData(entry.command);
    QAction* chosen = popup.exec(globalPos);
    // exec returns null when the menu closes without a choice, which becomes 0.
    return chosen ? chosen->data().toInt() : 0;
}

// ---------------------------------------------------------------- drags from other windows

void CTimeLiningEditEffectDialog::DragOver(int x, int y, int kind)
{
    // The point is in this widget's coordinates, as MapFromGlobal gives it; kind tells the editor
    // what is being dragged.
    ShowCursor(m_editor.DragOver(x, y, kind));
}

void CTimeLiningEditEffectDialog::DragLeave()
{
    m_editor.DragLeave();
    ShowCursor(SurfaceCursor::Arrow);
}

void CTimeLiningEditEffectDialog::DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind,
                                            std::int64_t durationMs)
{
    m_editor.DropMedia(mediaPath, thumbPath, kind, durationMs);
    // After a drop the pointer returns to the arrow, whatever cursor the last DragOver set.
    ShowCursor(SurfaceCursor::Arrow);
}

void CTimeLiningEditEffectDialog::DropEffect(const std::string& effectName, int effectIndex)
{
    m_editor.DropEffect(effectName, effectIndex);
    ShowCursor(SurfaceCursor::Arrow);
}

void CTimeLiningEditEffectDialog::DropTransition(const std::string& transitionName, int transitionIndex)
{
    m_editor.DropTransition(transitionName, transitionIndex);
    ShowCursor(SurfaceCursor::Arrow);
}

bool CTimeLiningEditEffectDialog::MapFromGlobal(int globalX, int globalY, int* x, int* y) const
{
    // The local point is written even when it lies outside, but the result says whether it falls
    // on the widget; either out pointer may be null.
    const QPoint local = mapFromGlobal(QPoint(globalX, globalY));
    if (x)
        *x = local.x();
    if (y)
        *y = local.y();
    return rect().contains(local);
}

void CTimeLiningEditEffectDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Only URL drags are accepted, so file drops reach dropEvent and every other drag is refused.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CTimeLiningEditEffectDialog::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CTimeLiningEditEffectDialog::dropEvent(QDropEvent* event)
{
    // The names are read and discarded: files reach the timeline through the collection.
    const QList<QUrl> names = event->mimeData()->urls();
    (void)names;
    event->acceptProposedAction();
}

// ---------------------------------------------------------------- titles, project

bool CTimeLiningEditEffectDialog::AddTitleAtCursor(int placement, const TitleAttributes& attributes)
{
    // The editor returns the title part it created, or null when it could not add one.
    return m_editor.AddTitleAtCursor(placement, attributes) != nullptr;
}

void CTimeLiningEditEffectDialog::ModifyTitle(CMediaPart* title, const TitleAttributes& attributes)
{
    m_editor.ModifyTitle(title, attributes);
}

bool CTimeLiningEditEffectDialog::LoadProjectFile(const std::string& path, std::string* why)
{
    return m_editor.LoadProjectFile(path, why);
}

bool CTimeLiningEditEffectDialog::SaveProjectFile(const std::string& path, std::string* why)
{
    return m_editor.SaveProjectFile(path, why);
}

int CTimeLiningEditEffectDialog::ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                                              const std::string& sizeText, const std::string& aspectText)
{
    return m_editor.ProduceMovie(target, fileTypeCode, fps, sizeText, aspectText);
}
