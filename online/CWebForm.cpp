/*
 * Gathers form fields, posts them and keeps the reply, which can also be stored in an enciphered
 * file and read back. AddLogin draws on the settings store and adds its fields like any other
 * caller, so it has to run before Post. Post, LoadFile and SetResponse all fill the same response
 * text, which SaveResponse writes out.
 */
#include "online/CWebForm.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "online/CSettingsStore.h"
#include "online/CWebRequest.h"
#include "online/FormEncoding.h"
#include "online/OnlineSettings.h"
#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kMinFileBytes = 2048;
constexpr std::size_t kLoadMinBytes = 1000;
constexpr std::size_t kLoadMaxBytes = 16u * 1024u * 1024u;

// A name containing a slash is taken as a path and used unchanged.
CString FilePath(const CString& strFileName)
{
    return strFileName.Find('/') >= 0 ? strFileName : GetUserDataPath(strFileName);
}

// SaveResponse and LoadFile must start from the same key and chain state, or the first block would
// not decipher.
CBlowfishCipher DataCipher()
{
    const CString key = GetDataKey();
    CBlowfishCipher cipher(key.Str().data(), static_cast<DWORD>(key.GetLength()), CipherBlock());
    cipher.RestartChain();
    return cipher;
}

} // namespace

CWebForm::CWebForm(ISecretStore* pSecrets) : m_strHost(GetServerHost()), m_pSecrets(pSecrets) {}

void CWebForm::AddField(CString strName, CString strValue)
{
    m_astrNames.Add(strName);
    m_astrValues.Add(strValue);
}

void CWebForm::Post(CString strPath)
{
    CString form = "&modus=" + EncodeFormValue(m_strModus);
    // The arrays are public and may differ in length, so the loop stops at the shorter one. Names
    // go out as they are, only values are encoded: modus "x" and field a with value "b" give
    // "&modus=x&a=b".
    for (INT_PTR i = 0; i < m_astrNames.GetSize() && i < m_astrValues.GetSize(); ++i)
        form += "&" + m_astrNames[i] + "=" + EncodeFormValue(m_astrValues[i]);
    CWebRequest request;
    request.SetRequest(FormatFormPost(strPath, "Kovra Razarevuzov", m_strHost, form));
    request.Execute(m_strHost, GetServerPort());
    m_strResponse = request.GetBody();
}

BOOL CWebForm::AddLogin()
{
    CString email = "NOEMAIL", password = "NOPASS";
    CSettingsStore(m_pSecrets).LoadLogin(email, password);
    // The placeholder survives only when LoadLogin found no usable password and left both
    // arguments alone.
    if (email == "NOEMAIL")
        return FALSE;
    email.MakeLower();
    CString digest = CSettingsStore::Md5Hex(password);
    digest.MakeLower();
    AddField("user", email);
    AddField("bc3f8f3d", digest);
    return TRUE;
}

void CWebForm::SaveLogin(CString strEmail, CString strPassword)
{
    CSettingsStore(m_pSecrets).SaveLogin(strEmail, strPassword);
}

BOOL CWebForm::HasNoLogin()
{
    CString email = "NOEMAIL", password = "NOPASS";
    CSettingsStore(m_pSecrets).LoadLogin(email, password);
    return email == "NOEMAIL";
}

void CWebForm::SaveResponse(CString strFileName)
{
    const std::string& text = m_strResponse.Str();
    // Room for the text and a zero, rounded up to 8: 2048 characters give 2056 / 8 * 8 = 2056
    // bytes, while 100 give 104 and are raised to 2048.
    const std::size_t nSize = std::max(kMinFileBytes, (text.size() + 1 + 7) / 8 * 8);
    std::string plain(nSize, '\0');
    plain.replace(0, text.size(), text);
    std::string enciphered(nSize, '\0');
    try {
        DataCipher().Encrypt(plain.data(), enciphered.data(), static_cast<DWORD>(nSize), CBlowfishCipher::CFB);
    } catch (const CCipherException&) {
        return;
    }
    WriteFileLocked(FilePath(strFileName), enciphered);
}

void CWebForm::LoadFile(CString strFileName)
{
    std::string bytes;
    if (!ReadDataFile(FilePath(strFileName), kLoadMaxBytes, bytes))
        return;
    // The writer makes whole 8-byte blocks; any other length is no file of ours.
    if (bytes.size() <= kLoadMinBytes || bytes.size() % 8 != 0)
        return;
    std::string plain(bytes.size(), '\0');
    try {
        DataCipher().Decrypt(bytes.data(), plain.data(), static_cast<DWORD>(bytes.size()), CBlowfishCipher::CFB);
    } catch (const CCipherException&) {
        return;
    }
    // Reading as a C string stops at the first zero and so drops the padding.
    m_strResponse = CString(plain.c_str());
}
