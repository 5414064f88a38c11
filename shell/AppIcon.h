#pragma once
// The program's icon, drawn (the toolkit here reads no SVG); the installed
// res/desktop/oxv+.svg and the PNG icons of res/desktop/icons show the same
// picture.
#include <QIcon>
#include <QImage>

QImage DrawAppIcon(int size);
QIcon AppIcon();
