/*
 * Percent-encodes form values byte by byte and wraps a finished body in the header lines of a POST
 * request. The body goes in as given, so its values must be encoded beforehand.
 */
#include "online/FormEncoding.h"

CString EncodeFormValue(const CString& strValue)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    CString encoded;
    for (const char ch : strValue.Str()) {
        // Made unsigned because a negative char would turn c >> 4 into a negative index. Byte 0xE9
        // becomes "%E9", a blank "%20".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '.' ||
            c == '_' || c == '-') {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

CString FormatFormPost(const char* pszPath, const char* pszReferer, const CString& strHost, const CString& strBody)
{
    CString request;
    request.Format("POST %s  HTTP/1.1\r\nReferer: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                   "Host: %s\r\nContent-Length: %d\r\nCache-Control: no-cache\r\n\r\n%s\r\n",
                   pszPath, pszReferer, static_cast<LPCTSTR>(strHost), strBody.GetLength(),
                   static_cast<LPCTSTR>(strBody));
    return request;
}
