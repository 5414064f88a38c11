#include "platform/Utf16.h"

std::string ToUtf8(const std::u16string& text)
{
    return ToQString(text).toStdString();
}

std::u16string ToUtf16(const std::string& utf8)
{
    return FromQString(QString::fromStdString(utf8));
}

QString ToQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToQString(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

std::u16string FromQString(const QString& text)
{
    return text.toStdU16String();
}
