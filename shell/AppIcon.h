#pragma once
// The program's icon: the installed picture when there is one, else drawn.
#include <QIcon>

QIcon AppIcon();
