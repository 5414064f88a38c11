/*
 * Builds the About box, with the program icon at the top left beside a column holding the version
 * line and a one-line description, and an Ok button below on the right. The version line is worked
 * out once, when the dialog is built, and kept in m_version so that VersionLabel can hand it out.
 */
#include "shell/AboutDlg.h"

#include "platform/ProgramFolder.h"
#include "shell/AppIcon.h"
#include "shell/IniFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("About Ostrel Vezud Ozuvo"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(48, 48));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    // The settings file is looked up in the program's writable folder, so a "softver" written
    // there changes what this label shows.
    m_version = new QLabel(VersionText(ProgramFolder::WritableFile("oxvplus.ini")), this);
    texts->addWidget(m_version);
    texts->addWidget(new QLabel(QStringLiteral("A movie editor for Linux"), this));
    row->addLayout(texts, 1);
    layout->addLayout(row);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

QString CAboutDlg::VersionText(const std::string& settingsPath)
{
    const int softver = CIniFile::ReadInt(settingsPath, "config", "softver", 0);
    // ReadInt returns the default 0 both when the key is missing and when it holds 0, so both
    // cases fall back to the built-in version.
    if (softver != 0)
        return QStringLiteral("Ostrel Vezud Ozuvo Version %1").arg(softver);
    return QStringLiteral("Ostrel Vezud Ozuvo Version " OXV_VERSION);
}
