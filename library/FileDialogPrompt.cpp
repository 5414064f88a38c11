/*
 * Shows a modal multiple-selection open dialog over the parent and returns the chosen paths;
 * cancelling gives an empty list.
 */
#include "library/FileDialogPrompt.h"

#include <QFileDialog>

std::vector<std::string> CQtFileDialogPrompt::ChooseFilesToOpen(const std::string& filter)
{
    const QStringList files =
        QFileDialog::getOpenFileNames(m_parent, QString(), QString(), QString::fromStdString(filter));
    std::vector<std::string> out;
    for (const QString& file : files)
        out.push_back(file.toStdString());
    return out;
}
