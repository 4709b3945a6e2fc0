#include "views/common/ViewTexts.h"

namespace {

// Byte offset of character nChar, or the text's length when it has fewer characters.
size_t CharOffset(std::string_view s, int nChar)
{
    size_t i = 0;
    for (int n = 0; n < nChar && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

} // namespace

CString MidChars(const CString& text, int nFirst, int nCount)
{
    const std::string_view s = text.View();
    const size_t begin = CharOffset(s, std::max(nFirst, 0));
    const size_t end = begin + CharOffset(s.substr(begin), std::max(nCount, 0));
    return CString(s.substr(begin, end - begin));
}
