/*
 * Gives a plain main window its title and a 1024 x 720 starting size.
 */
#include "shell/MainWindow.h"

CMainWindow::CMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ostrel Vezud Ozuvo"));
    resize(1024, 720);
}
