#include "shell/AppIcon.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

QIcon AppIcon()
{
    const QString installed = QString::fromStdString(ProgramFolder::DataFile("oxv+.svg"));
    if (QFile::exists(installed)) {
        QIcon icon(installed);
        if (!icon.isNull())
            return icon;
    }
    // A film frame with a play mark, as the installed picture shows it.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1d, 0x3f, 0x73));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(4, 10, 56, 44, 6, 6);
    painter.setBrush(QColor(0xf5, 0xa6, 0x23));
    const QPointF play[] = {{26, 22}, {26, 42}, {43, 32}};
    painter.drawPolygon(play, 3);
    painter.end();
    return QIcon(pixmap);
}
