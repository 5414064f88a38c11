#pragma once
// Conversions between the model's UTF-16 texts, the 8-bit (UTF-8) paths and
// Qt's strings. ToUtf8 and ToUtf16 keep bytes that are not UTF-8 (as
// PathToQString does), so a path survives a trip through UTF-16.
#include <QString>
#include <string>

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& utf8);
QString ToQString(const std::u16string& text);
QString ToQString(const std::string& utf8);
std::u16string FromQString(const QString& text);

// File names are bytes; most are UTF-8, some are not (pic\xff.png). These keep
// every byte through a QString: a byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC80 + byte, and turns back into that byte.
// Only for carrying a name (command line, local socket); never hand such a
// QString to a Qt file class: open the bytes.
QString PathToQString(const std::string& bytes);
std::string PathFromQString(const QString& text);
