/*
 * Draws the import notice as a frameless tool window that appears without taking focus: the fixed
 * text centred in the upper band, with the progress line and Cancel button in the row below.
 * SetProgress stores the text and repaints; Cancel calls the set callback, if any.
 */
#include "library/DialogTip.h"

#include "platform/DefaultFont.h"
#include "platform/DeviceContext.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// 325 x 32 dialog units, with a row for the progress and Cancel below.
constexpr int kWidth = 488;
constexpr int kNoticeHeight = 52;
// The extra 34 pixels hold the 26-pixel Cancel row, 4 pixels below the notice band.
constexpr int kHeight = kNoticeHeight + 34;

LOGFONTW NoticeFont()
{
    LOGFONTW font;
    font.lfHeight = 18;
    font.lfWeight = FW_NORMAL;
    font.SetFaceName(kDefaultFaceName);
    return font;
}

}  // namespace

CDialogTip::CDialogTip(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Right-aligned, 8 pixels from the right edge (x 400 to 480).
    m_cancel->setGeometry(kWidth - 88, kNoticeHeight + 4, 80, 26);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    // Starts hidden; ShowCentred shows it.
    hide();
}

void CDialogTip::SetProgress(int number, int total, const std::string& name)
{
    m_progress = QStringLiteral("File %1 of %2: %3").arg(number).arg(total).arg(QString::fromStdString(name));
    update();
}

void CDialogTip::ShowCentred(QWidget* over)
{
    QWidget* anchor = over ? over : parentWidget();
    if (anchor) {
        const QPoint centre = anchor->mapToGlobal(anchor->rect().center());
        // The top-left corner goes half the size (244, 43) up and left of the anchor's centre, so
        // the notice is centred on it.
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void CDialogTip::paintEvent(QPaintEvent*)
{
    // Painted offscreen through the device-context wrapper, then copied to the widget in one
    // drawImage.
    QImage surface(size(), QImage::Format_RGB32);
    {
        CDC dc(surface);
        dc.FillSolidRect({0, 0, width(), height()}, RGB(0, 253, 189));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SelectFont(NoticeFont());
        const std::u16string text = QString::fromLatin1(kText).toStdU16String();
        const SIZE extent = dc.GetTextExtent(text);
        dc.TextOut((width() - extent.cx) / 2, (kNoticeHeight - extent.cy) / 2, text);
        LOGFONTW small;
        small.lfHeight = 14;
        dc.SelectFont(small);
        const std::u16string progress = m_progress.toStdU16String();
        const SIZE progressExtent = dc.GetTextExtent(progress);
        // The progress text is vertically centred in the 26-pixel Cancel row, 10 pixels from the
        // left.
        dc.TextOut(10, kNoticeHeight + 4 + (26 - progressExtent.cy) / 2, progress);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, surface);
}
