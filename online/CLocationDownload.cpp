/*
 * Fetches the user's location list from the server and stores it enciphered. Download takes the
 * login from the store or the prompt, sends the form built by BuildRequest, lets ParseReply sort
 * the answer and writes the file only for a complete payload. Every other result leaves the stored
 * file alone and is told through the status text.
 */
#include "online/CLocationDownload.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "online/CWebRequest.h"
#include "online/FormEncoding.h"
#include "online/OnlineSettings.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <cstring>

CString CLocationDownload::BuildRequest(const CString& strHost, CString strEmail, const CString& strPassword)
{
    // The e-mail is a copy of the caller's, so it can be changed here. The password is hashed with
    // its case as given; only the hex digits are lowered.
    strEmail.MakeLower();
    CString digest = CSettingsStore::Md5Hex(strPassword);
    digest.MakeLower();
    const CString body = "&modus=getdata&user=" + EncodeFormValue(strEmail) + "&bc3f8f3d=" + digest;
    return FormatFormPost("/PHP/cppgetlist.php", "GetData", strHost, body);
}

CLocationDownload::EReply CLocationDownload::ParseReply(const CString& strReply, CString& strPayload)
{
    if (strReply.IsEmpty())
        return NoAnswer;
    if (strReply.Find("USERWRONG") >= 0)
        return Rejected;
    const int nStart = strReply.Find("CHN");
    const int nEnd = strReply.Find("MNH");
    if (nStart < 0 || nEnd < 0)
        return Incomplete;
    // Skips the three letters of the marker and one more character: "CHN:abcMNH" starts at 4, ends
    // at 7 and gives "abc". "CHN:MNH" is a valid empty payload, while "CHNMNH" ends at 3, before
    // the start, and is Incomplete.
    const int nFirst = nStart + 4;
    // An "MNH" in front of the payload is a broken reply, not an empty list: keep the stored file.
    if (nEnd < nFirst)
        return Incomplete;
    strPayload = strReply.Mid(nFirst, nEnd - nFirst);
    if (strPayload.GetLength() > kFileSize - 1)
        strPayload = strPayload.Left(kFileSize - 1);
    return Payload;
}

std::string CLocationDownload::EncipherPayload(const CString& strPayload)
{
    // The zero fill gives the file its fixed size whatever the payload's length, and copying at
    // most 2047 bytes leaves at least one zero behind the text.
    std::string plain(kFileSize, '\0');
    std::memcpy(plain.data(), strPayload.Str().data(), std::min<std::size_t>(strPayload.Str().size(), kFileSize - 1));
    std::string enciphered(kFileSize, '\0');
    const CString key = GetDataKey();
    CBlowfishCipher cipher(key.Str().data(), static_cast<DWORD>(key.GetLength()), CipherBlock());
    cipher.RestartChain();
    cipher.Encrypt(plain.data(), enciphered.data(), kFileSize, CBlowfishCipher::CFB);
    return enciphered;
}

BOOL CLocationDownload::WriteLocationFile(const CString& strPayload)
{
    return WriteFileLocked(GetUserDataPath(kFileName), EncipherPayload(strPayload));
}

CString CLocationDownload::StatusText(EOutcome eOutcome)
{
    switch (eOutcome) {
    case CantConnect: return LaGetStr("Can't connect to server.");
    case UserWrong: return LaGetStr("Username/Password wrong !");
    // Shares its text with CantConnect; only the returned outcome tells the two apart.
    case NoMarkers: return LaGetStr("Can't connect to server.");
    case NotWritten: return LaGetStr("Can't store the locations.");
    case Updated: return LaGetStr("Update OK");
    case NotSent: break;
    }
    return CString();
}

CLocationDownload::EOutcome CLocationDownload::Download(CSettingsStore& store, const LoginPrompt& askLogin,
                                                        const StatusSink& showStatus, const ExchangeRunner& runExchange,
                                                        const LoginNotKeptSink& loginNotKept)
{
    const auto show = [&](const CString& text) {
        if (showStatus)
            showStatus(text);
    };
    show(CString());
    // These two texts stand for "no login": the prompt opens only while the e-mail is still
    // "NOEMAIL", and a cancelled prompt leaves it so.
    CString email = "NOEMAIL";
    CString password = "NOPASS";
    store.LoadLogin(email, password);
    if (email == "NOEMAIL" && askLogin) {
        CString user, pass;
        if (askLogin(user, pass)) {
            if (store.SaveLogin(user, pass)) {
                store.LoadLogin(email, password);
            } else {
                // Without a secret store the login is not kept, but it still serves what it was typed for.
                email = user;
                password = pass;
                if (loginNotKept)
                    loginNotKept();
            }
        }
    }
    // Find gives -1 without an "@" and 0 for a leading one; "a@b" gives 1 and goes on.
    if (email.Find('@') < 1) {
        // A stored login the server could never take is said to be wrong; a cancelled prompt says nothing.
        if (email != "NOEMAIL")
            show(StatusText(UserWrong));
        return NotSent;
    }

    show(LaGetStr("Downloading ..."));
    CWebRequest request;
    const CString host = GetServerHost();
    const unsigned short nPort = GetServerPort();
    request.SetRequest(BuildRequest(host, email, password));
    CString reply;
    // The exchange works on this function's locals by reference, so runExchange must not return
    // before it has finished. If it never runs, reply stays empty and the outcome is CantConnect.
    const std::function<void()> exchange = [&] {
        request.Execute(host, nPort);
        reply = request.GetBody();
    };
    if (runExchange)
        runExchange(exchange);
    else
        exchange();

    CString payload;
    EOutcome outcome = Updated;
    switch (ParseReply(reply, payload)) {
    case NoAnswer: outcome = CantConnect; break;
    case Rejected: outcome = UserWrong; break;
    case Incomplete: outcome = NoMarkers; break;
    case Payload:
        if (!WriteLocationFile(payload))
            outcome = NotWritten;
        break;
    }
    show(StatusText(outcome));
    return outcome;
}
