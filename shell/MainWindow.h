/*
 * Declares a main window that adds only a constructor to QMainWindow.
 */
#pragma once
#include <QMainWindow>

class CMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainWindow(QWidget* parent = nullptr);
};
