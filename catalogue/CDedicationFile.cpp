#include "catalogue/CDedicationFile.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
// Stand-in for platform/sys/DataPaths.h until it lands: KP_DATA_HOME, else
// $XDG_DATA_HOME/KovraPlanetarium, else ~/.local/share/KovraPlanetarium.
std::filesystem::path UserDataFolder()
{
    if (const char* psz = std::getenv("KP_DATA_HOME"); psz && *psz)
        return psz;
    if (const char* psz = std::getenv("XDG_DATA_HOME"); psz && *psz)
        return std::filesystem::path(psz) / "KovraPlanetarium";
    const char* pszHome = std::getenv("HOME");
    return std::filesystem::path(pszHome ? pszHome : ".") / ".local" / "share" / "KovraPlanetarium";
}

// Deciphers or enciphers a whole buffer (a non-zero multiple of 8 bytes) with the data key in CFB
// from the zero block; an empty result when the cipher refuses it.
std::string Transform(const std::string& in, bool bEncrypt)
{
    std::string out(in.size(), '\0');
    try {
        const CString strKey = GetDataKey();
        CBlowfishCipher cipher(static_cast<LPCTSTR>(strKey), static_cast<DWORD>(strKey.GetLength()), CipherBlock(0, 0));
        cipher.RestartChain();
        if (bEncrypt)
            cipher.Encrypt(in.data(), out.data(), static_cast<DWORD>(in.size()), CBlowfishCipher::CFB);
        else
            cipher.Decrypt(in.data(), out.data(), static_cast<DWORD>(in.size()), CBlowfishCipher::CFB);
    } catch (const CCipherException&) {
        return {};
    }
    return out;
}
} // namespace

CString CDedicationFile::DefaultPath()
{
    return CString((UserDataFolder() / "staded.dat").string());
}

std::string CDedicationFile::ReadPlainText(const CString& strPath)
{
    const std::filesystem::path path(static_cast<LPCTSTR>(strPath));
    std::error_code ec;
    const std::uintmax_t nSize = std::filesystem::file_size(path, ec);
    if (ec || nSize <= kMinBytes || nSize > kMaxBytes || nSize % 8 != 0)
        return {};
    std::ifstream file(path, std::ios::binary);
    std::string cipher(static_cast<std::size_t>(nSize), '\0');
    if (!file.read(cipher.data(), static_cast<std::streamsize>(cipher.size())))
        return {};
    return Transform(cipher, false);
}

std::string CDedicationFile::Encipher(const std::string& plain)
{
    return Transform(plain, true);
}
