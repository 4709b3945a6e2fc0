#include "catalogue/CDedicationFile.h"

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
    // Deciphering arrives with the cipher library.
    return {};
}

std::string CDedicationFile::Encipher(const std::string& plain)
{
    return plain;
}
