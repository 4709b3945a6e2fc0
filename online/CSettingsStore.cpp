/*
 * Seals each setting with a key string into hex text and opens it again, with passwords taking a
 * path of their own. Plain fields go through WriteSealed and ReadSealed to the profile store;
 * passwords go through WriteBound and ReadBound to the secret store, with the adapter address in
 * front. Both load methods read the password first, and when that fails the caller's arguments
 * stay untouched. An entry must be read with the key it was written with, so load and save methods
 * have to change together.
 */
#include "online/CSettingsStore.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "crypto/MD5.h"
#include "online/CNetworkAdapter.h"
#include "online/OnlineSettings.h"
#include "platform/sys/CProfileStore.h"

#include <cstdio>

namespace {

constexpr char kSection[] = "Settings";
constexpr int kSealedBytes = 40;
// Address text and longest password together: 17 + 15 = 32, so the last 8 of the 40 sealed bytes
// are not asked for.
constexpr int kBoundBytes = 32;
constexpr int kMaxPassword = 15;

// The secret-store name of a bound value: the settings entry it stands for.
CString SecretName(const char* pszEntry) { return CString("Settings/") + pszEntry; }

} // namespace

// The secret store and the folder string are held by reference and pointer, so both must outlive
// this object.
CSettingsStore::CSettingsStore(ISecretStore* pSecrets, const char* pszSysClassNet)
    : m_Secrets(pSecrets ? *pSecrets : GetSecretStore()), m_pszSysClassNet(pszSysClassNet)
{}

CString CSettingsStore::GetAddressText()
{
    // Six pairs of digits, five colons and the zero make 18 bytes. The zero fill gives an empty
    // text when GetMacAddress writes nothing.
    char text[18] = {};
    CNetworkAdapter(m_pszSysClassNet).GetMacAddress(text);
    return CString(text);
}

CString CSettingsStore::Seal(const CString& strText, const CString& strKey)
{
    // A new cipher for each value starts from the same block, so entries can be read in any order.
    CBlowfishCipher cipher(strKey.Str().data(), static_cast<DWORD>(strKey.GetLength()), CipherBlock());
    return cipher.EncryptToHex(strText, kSealedBytes);
}

CString CSettingsStore::Unseal(const CString& strHex, const CString& strKey, int nBytes)
{
    CBlowfishCipher cipher(strKey.Str().data(), static_cast<DWORD>(strKey.GetLength()), CipherBlock());
    CString text;
    if (!cipher.DecryptFromHex(strHex, static_cast<WORD>(nBytes), text))
        return CString(); // a short or damaged value reads as empty
    return text;
}

CString CSettingsStore::ReadSealed(const char* pszEntry, const CString& strKey)
{
    return Unseal(AfxGetProfileStore().GetProfileString(kSection, pszEntry, ""), strKey, kSealedBytes);
}

void CSettingsStore::WriteSealed(const char* pszEntry, const CString& strText, const CString& strKey)
{
    AfxGetProfileStore().WriteProfileString(kSection, pszEntry, Seal(strText, strKey));
}

bool CSettingsStore::ReadBound(const char* pszEntry, const CString& strKey, CString& strPassword)
{
    CString sealed;
    if (!m_Secrets.ReadSecret(SecretName(pszEntry), sealed) || sealed.GetLength() != 2 * kSealedBytes)
        return false;
    CString text = Unseal(sealed, strKey, kBoundBytes);
    const CString address = GetAddressText();
    if (!address.IsEmpty()) {
        // A wrong key or another computer's address shows up here, because the opened text then
        // lacks this address.
        if (text.Find(address) < 0)
            return false;
        text.Replace(address, "");
    }
    // An empty password counts as missing. The length limit also rejects a value sealed with an
    // address but read with no adapter: at least 17 + 1 = 18 characters remain, more than 15.
    if (text.IsEmpty() || text.GetLength() > kMaxPassword)
        return false;
    strPassword = text;
    return true;
}

bool CSettingsStore::WriteBound(const char* pszEntry, const CString& strKey, const CString& strPassword)
{
    // The settings file never holds a password, not even an old one.
    AfxGetProfileStore().WriteProfileString(kSection, pszEntry, nullptr);
    if (m_Secrets.WriteSecret(SecretName(pszEntry), Seal(GetAddressText() + strPassword, strKey)))
        return true;
    // An older password left here would be read back beside the e-mail that SaveLogin has just
    // written.
    m_Secrets.DeleteSecret(SecretName(pszEntry));
    return false;
}

void CSettingsStore::LoadLogin(CString& strEmail, CString& strPassword)
{
    const CString key1 = GetDataKey();
    CString password;
    if (!ReadBound("var11", key1, password))
        return;
    strEmail = ReadSealed("var10", key1);
    strPassword = password;
}

bool CSettingsStore::SaveLogin(CString strEmail, CString strPassword)
{
    const CString key1 = GetDataKey();
    WriteSealed("var10", strEmail, key1);
    return WriteBound("var11", key1, strPassword);
}

void CSettingsStore::LoadProfile(CString& strFirstName, CString& strLastName, CString& strEmail, CString& strCountry,
                                 CString& strCity, CString& strPassword)
{
    const CString key1 = GetDataKey();
    const CString key2 = GetSecondKey();
    CString password;
    if (!ReadBound("var4", key2, password))
        return;
    strFirstName = ReadSealed("var1", key1);
    strLastName = ReadSealed("var2", key1);
    strEmail = ReadSealed("var3", key2);
    strCountry = ReadSealed("var5", key1);
    strCity = ReadSealed("var6", key1);
    strPassword = password;
}

void CSettingsStore::SaveProfile(CString strFirstName, CString strLastName, CString strEmail, CString strCountry,
                                 CString strCity, CString strPassword)
{
    const CString key1 = GetDataKey();
    const CString key2 = GetSecondKey();
    WriteSealed("var1", strFirstName, key1);
    WriteSealed("var2", strLastName, key1);
    WriteSealed("var3", strEmail, key2);
    WriteBound("var4", key2, strPassword);
    WriteSealed("var5", strCountry, key1);
    WriteSealed("var6", strCity, key1);
}

CString CSettingsStore::Md5Hex(CString strText)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, strText.Str().data(), static_cast<unsigned int>(strText.GetLength()));
    MD5Final(&context);
    CString hex;
    // Two digits per byte keep leading zeros: 10 becomes "0A".
    for (const unsigned char b : context.digest)
        hex.AppendFormat("%02X", static_cast<unsigned>(b));
    return hex;
}
