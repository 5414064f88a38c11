#include "shell/QtShellPrompt.h"

#include "platform/Utf16.h"

#include <QFileDialog>
#include <QMessageBox>

std::string QtNameFilter(const std::string& filter)
{
    // "Desc(*.a;*.b)|*.a;*.b||": the description shows the patterns already.
    const auto bar = filter.find('|');
    if (bar == std::string::npos)
        return filter;  // written for Qt already
    std::string description = filter.substr(0, bar);
    std::string patterns = bar == std::string::npos ? "" : filter.substr(bar + 1);
    patterns = patterns.substr(0, patterns.find('|'));
    for (char& c : patterns)
        if (c == ';')
            c = ' ';
    const auto paren = description.find('(');
    if (paren != std::string::npos)
        description = description.substr(0, paren);
    return description + " (" + patterns + ")";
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
    switch (QMessageBox::question(m_owner, ToQString(caption), ToQString(text), set)) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::vector<std::string> CQtShellPrompt::OpenFileNames(const std::string& filter, bool multiple)
{
    const QString qtFilter = QString::fromStdString(QtNameFilter(filter));
    QStringList names;
    if (multiple) {
        names = QFileDialog::getOpenFileNames(m_owner, QString(), QString(), qtFilter);
    } else {
        const QString one = QFileDialog::getOpenFileName(m_owner, QString(), QString(), qtFilter);
        if (!one.isEmpty())
            names << one;
    }
    std::vector<std::string> result;
    for (const QString& name : names)
        result.push_back(name.toStdString());
    return result;
}

std::string CQtShellPrompt::SaveFileName(const std::string& filter)
{
    return QFileDialog::getSaveFileName(m_owner, QString(), QString(), QString::fromStdString(QtNameFilter(filter)))
        .toStdString();
}

std::string CQtShellPrompt::ChooseFolder(const std::u16string& title, const std::string& start)
{
    return QFileDialog::getExistingDirectory(m_owner, ToQString(title), QString::fromStdString(start),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
}
