/*
 * Converts between UTF-16 texts, UTF-8 byte strings and QStrings, with ToUtf8 and ToUtf16 going
 * through the path escape so that bytes which are not UTF-8 survive. PathToQString walks the bytes
 * with Utf8SequenceAt, decoding each valid sequence and turning each other byte into the lone
 * surrogate U+DC00 plus the byte. PathFromQString reverses this by cutting the text at each such
 * surrogate.
 */
#include "platform/Utf16.h"

// Paths travel through these too: a byte that is not UTF-8 survives the
// round trip (see PathToQString), valid UTF-8 converts as usual.
std::string ToUtf8(const std::u16string& text)
{
    return PathFromQString(ToQString(text));
}

std::u16string ToUtf16(const std::string& utf8)
{
    return FromQString(PathToQString(utf8));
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

namespace {

// Length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8SequenceAt(const std::string& s, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    // Bytes below 0x80 are single-byte characters, so they are never escaped.
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they only start overlong two-byte forms; continuation
    // bytes 0x80–0xBF used as a lead fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is invalid, so its bytes are escaped one by one.
    if (at + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Example: E4 B8 8A gives 0x4, then 0x138, then 0x4E0A.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

QString PathToQString(const std::string& bytes)
{
    QString text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            // Only bytes of 0x80 or more reach here, so the escape lies in U+DC80–U+DCFF; 0xFF
            // becomes U+DCFF.
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            text += QString::fromUtf8(bytes.data() + at, qsizetype(length));
            at += length;
        }
    }
    return text;
}

std::string PathFromQString(const QString& text)
{
    std::string bytes;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last run of text is flushed.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // A low surrogate right after a high surrogate is half of a real pair, not an escaped
        // byte.
        const bool escaped = i < text.size() && text[i].unicode() >= 0xDC80 && text[i].unicode() <= 0xDCFF &&
                             (i == 0 || !text[i - 1].isHighSurrogate());
        if (i == text.size() || escaped) {
            bytes += text.mid(start, i - start).toStdString();
            if (escaped)
                bytes += static_cast<char>(text[i].unicode() - 0xDC00);
            start = i + 1;
        }
    }
    return bytes;
}
