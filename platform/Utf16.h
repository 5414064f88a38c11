#pragma once
// Conversions between the model's UTF-16 texts, the 8-bit (UTF-8) paths and
// Qt's strings.
#include <QString>
#include <string>

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& utf8);
QString ToQString(const std::u16string& text);
QString ToQString(const std::string& utf8);
std::u16string FromQString(const QString& text);
