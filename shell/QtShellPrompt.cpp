/*
 * Puts the shell prompt on Qt: message boxes answer messages and questions, and Qt file dialogs
 * answer the file and folder requests. Each dialog's filter is first turned from the bar-separated
 * form into Qt's form. The open dialog is built by MakeOpenFileDialog and read by ChosenFiles, and
 * OpenFileNames runs both around a modal loop. Answers come back as UTF-8 strings, empty when the
 * user cancelled.
 */
#include "shell/QtShellPrompt.h"

#include "platform/Utf16.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>

// Example: "Images(*.png;*.jpg)|*.png;*.jpg|All files(*.*)|*.*||" splits into five parts, the last
// one empty, and becomes "Images (*.png *.jpg);;All files (*)".
std::string QtNameFilter(const std::string& filter)
{
    // "Desc(*.a;*.b)|*.a;*.b|All files(*.*)|*.*||": pairs of a description
    // (which shows the patterns already) and its patterns.
    if (filter.find('|') == std::string::npos)
        return filter;  // written for Qt already
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t bar = filter.find('|', start);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::string out;
    // Pairs are read until a description is empty (the closing "||") or no pattern part follows
    // it.
    for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        std::string description = parts[i];
        const auto paren = description.find('(');
        if (paren != std::string::npos)
            description = description.substr(0, paren);
        std::string patterns;
        std::size_t from = 0;
        const std::string& list = parts[i + 1];
        // "<=" lets the last piece after the final ";" be read; empty pieces, as from ";;" or a
        // trailing ";", are skipped.
        while (from <= list.size()) {
            std::size_t semicolon = list.find(';', from);
            if (semicolon == std::string::npos)
                semicolon = list.size();
            std::string pattern = list.substr(from, semicolon - from);
            // "*.*" is every file on Windows; here it would miss names without a dot.
            if (pattern == "*.*")
                pattern = "*";
            if (!pattern.empty())
                patterns += (patterns.empty() ? "" : " ") + pattern;
            from = semicolon + 1;
        }
        out += (out.empty() ? "" : ";;") + description + " (" + patterns + ")";
    }
    return out;
}

void CQtShellPrompt::ShowMessage(const std::u16string& caption, const std::u16string& text)
{
    QMessageBox::information(m_owner, ToQString(caption), ToQString(text));
}

Answer CQtShellPrompt::Ask(const std::u16string& caption, const std::u16string& text, QuestionButtons buttons)
{
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case QuestionButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case QuestionButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case QuestionButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // Every result not listed here is taken as Cancel.
    switch (QMessageBox::question(m_owner, ToQString(caption), ToQString(text), set)) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::unique_ptr<QFileDialog> MakeOpenFileDialog(QWidget* owner, const std::string& filter, bool multiple,
                                                const std::string& startFolder)
{
    // The dialog is returned unshown; the caller owns it and runs it.
    auto dialog = std::make_unique<QFileDialog>(owner, QString(), QString::fromStdString(startFolder),
                                                QString::fromStdString(QtNameFilter(filter)));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return dialog;
}

std::vector<std::string> ChosenFiles(const QFileDialog& dialog)
{
    // Non-local URLs are dropped, and each path is made absolute.
    std::vector<std::string> result;
    for (const QUrl& url : dialog.selectedUrls())
        if (url.isLocalFile())
            result.push_back(QFileInfo(url.toLocalFile()).absoluteFilePath().toStdString());
    // The dialog answers in the order of its list; names typed as "a" "b"
    // are imported in the order typed when they are the same files.
    const auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Without a line edit of that name, or without quotes in its text, the list order stands.
    if (!typed || !typed->text().contains(u'"'))
        return result;
    // Splitting `"a" "b"` on quotes gives "", "a", " ", "b", "": the names sit at the odd indices,
    // and each is resolved against the dialog's folder.
    const QStringList parts = typed->text().split(u'"');
    std::vector<std::string> named;
    for (qsizetype i = 1; i < parts.size(); i += 2)
        named.push_back(QFileInfo(dialog.directory().filePath(parts[i])).absoluteFilePath().toStdString());
    // The typed order wins only when it names exactly the same files; the four-iterator
    // is_permutation also rejects lists of different length.
    if (std::is_permutation(named.begin(), named.end(), result.begin(), result.end()))
        return named;
    return result;
}

std::vector<std::string> CQtShellPrompt::OpenFileNames(const std::string& filter, bool multiple,
                                                      const std::string& startFolder)
{
    const std::unique_ptr<QFileDialog> dialog = MakeOpenFileDialog(m_owner, filter, multiple, startFolder);
    // A rejected dialog gives an empty list; the dialog is deleted on return either way.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return ChosenFiles(*dialog);
}

std::string CQtShellPrompt::SaveFileName(const std::string& filter, const std::string& startFolder)
{
    // Gives an empty string when the user cancels; no extension is added here.
    return QFileDialog::getSaveFileName(m_owner, QString(), QString::fromStdString(startFolder),
                                        QString::fromStdString(QtNameFilter(filter)))
        .toStdString();
}

std::string CQtShellPrompt::ChooseFolder(const std::u16string& title, const std::string& start)
{
    // ShowDirsOnly limits the chooser to folders; cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(m_owner, ToQString(title), QString::fromStdString(start),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
}
