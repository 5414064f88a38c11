#pragma once
// The About box: the program icon, the version text and "Ok".
#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QLabel* VersionLabel() const { return m_version; }

    // The version text: "softver" of oxvplus.ini when it is set and not 0,
    // else the program's own.
    static QString VersionText(const std::string& settingsPath);

private:
    QLabel* m_version = nullptr;
};
