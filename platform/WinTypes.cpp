/*
 * Copies LOGFONTW face names to and from UTF-16 strings, keeping the 32-unit array nul-terminated
 * on write.
 */
#include "platform/WinTypes.h"

#include <algorithm>

std::u16string LOGFONTW::FaceName() const
{
    // A name with no nul reads to the array's end.
    const auto* end = std::find(std::begin(lfFaceName), std::end(lfFaceName), u'\0');
    return std::u16string(std::begin(lfFaceName), end);
}

void LOGFONTW::SetFaceName(const std::u16string& face)
{
    std::fill(std::begin(lfFaceName), std::end(lfFaceName), u'\0');
    // 31 leaves room for the final nul.
    const std::size_t n = std::min<std::size_t>(face.size(), 31);
    std::copy_n(face.begin(), n, lfFaceName);
}
