#include "app/ShellAddresses.h"

#include "online/OnlineSettings.h"
#include "platform/l10n/LaRuntime.h"

#include <string>

CString MakerAddress(LPCTSTR lpszPath) { return CString("http://") + GetServerHost() + lpszPath; }

CString TranslatedMakerAddress(LPCTSTR lpszDefaultAddress)
{
    const CString address = LaGetStr(lpszDefaultAddress);
    const CString defaultSite = CString("http://") + kDefaultServerHost;
    const int n = defaultSite.GetLength();
    if (address.Left(n) == defaultSite && (address.GetLength() == n || address[n] == '/'))
        return MakerAddress(address.Mid(n));
    return address;
}

CString PercentEncode(const CString& strText)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : std::string(strText)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CString(out.c_str());
}

namespace {

// The texts carry "%0A" for a line break; they become real breaks before the whole is encoded.
CString WithLineBreaks(CString strText)
{
    strText.Replace("%0A", "\n");
    return strText;
}

} // namespace

CString InviteFriendAddress()
{
    // The link comes from the configured host, so it stays out of the keys: the body is the two texts
    // around it, the same keys as the horizontal demo pane's invitation.
    const CString strBody =
        LaGetStr(
            "Dear <NAME>%0A%0AI found this nice astronomy program and thought you may like it too.%0A%0AHere is the "
            "download link:") +
        " " + MakerAddress("") +
        LaGetStr("%0A%0APS: Please feel free to forward this email also to your best friend !");
    const CString strPrefix = LaGetStr("mailto:?SUBJECT=Kovra Razarevuzov astronomy software suggestion&BODY=");
    // Only the subject and the body are taken from the translated prefix; the address is fixed.
    CString strSubject = "Kovra Razarevuzov astronomy software suggestion";
    const int nSubject = strPrefix.Find("SUBJECT=");
    const int nBody = strPrefix.Find("&BODY=");
    if (nSubject >= 0 && nBody > nSubject)
        strSubject = strPrefix.Mid(nSubject + 8, nBody - nSubject - 8);
    return CString("mailto:?subject=") + PercentEncode(WithLineBreaks(strSubject)) +
           "&body=" + PercentEncode(WithLineBreaks(strBody));
}
