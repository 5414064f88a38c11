/*
 * Shows a frameless splash widget that stays on top, centred on the primary screen's free area,
 * then hides it when the single timer in its CTimerTable fires kShowMs later. Tick kills that
 * timer before hiding, so each ShowCentred shows the window once.
 */
#include "shell/LogoWindow.h"

#include "platform/ProgramFolder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CLogoWindow::CLogoWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("logoWindow"));
    // The picture shipped beside the program; a plain panel when it is missing.
    m_picture.load(QString::fromStdString(ProgramFolder::DataFile("logo.2.dll")), "JPG");
    // A loaded picture is scaled to fit 480×360 with its aspect kept: a 960×540 picture gives
    // 480×270.
    if (m_picture.isNull())
        setFixedSize(480, 300);
    else
        setFixedSize(m_picture.size().scaled(480, 360, Qt::KeepAspectRatio));
}

void CLogoWindow::ShowCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    // repaint paints at once, so the picture shows before control returns to the event loop.
    repaint();
    m_timers.Start(kHideTimer, kShowMs);
}

void CLogoWindow::Tick()
{
    m_timers.Kill(kHideTimer);
    hide();
}

void CLogoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.drawImage(rect(), m_picture);
    } else {
        painter.fillRect(rect(), QColor(0x1d, 0x3f, 0x73));
    }
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(20);
    font.setBold(true);
    painter.setFont(font);
    // The text sits 16 pixels above the bottom edge, over either the picture or the plain panel.
    painter.drawText(rect().adjusted(0, 0, 0, -16), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Ostrel Vezud Ozuvo"));
}
