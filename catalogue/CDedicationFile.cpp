/*
 * Turns the dedication file into plain text and plain text back into file bytes. Both directions
 * share one helper that sets up a new cipher per call, so no chaining state passes from one buffer
 * to the next. Reading checks the size before it allocates or opens anything. Every handled
 * failure ends as an empty string, so callers need only one test.
 */
#include "catalogue/CDedicationFile.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "platform/sys/DataPaths.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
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
        // Drops whatever was already written to out, so a caller never sees a half-converted
        // buffer.
        return {};
    }
    return out;
}
} // namespace

CString CDedicationFile::DefaultPath()
{
    const CString folder = GetUserDataFolder();
    // An empty folder is passed on as it is; appending to it would give "/staded.dat" in the root
    // directory.
    return folder.IsEmpty() ? folder : folder + "/staded.dat";
}

std::string CDedicationFile::ReadPlainText(const CString& strPath)
{
    const std::filesystem::path path(static_cast<LPCTSTR>(strPath));
    std::error_code ec;
    const std::uintmax_t nSize = std::filesystem::file_size(path, ec);
    // The smallest size that passes is 1008, the first multiple of 8 above 1000; exactly 16 MiB
    // still passes.
    if (ec || nSize <= kMinBytes || nSize > kMaxBytes || nSize % 8 != 0)
        return {};
    std::ifstream file(path, std::ios::binary);
    std::string cipher(static_cast<std::size_t>(nSize), '\0');
    // Also fails when the file could not be opened or has become shorter since its size was taken.
    if (!file.read(cipher.data(), static_cast<std::streamsize>(cipher.size())))
        return {};
    return Transform(cipher, false);
}

std::string CDedicationFile::Encipher(const std::string& plain) { return Transform(plain, true); }
