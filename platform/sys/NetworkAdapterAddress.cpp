/*
 * Picks one network interface from a sysfs-style folder, where each interface is a subfolder with
 * small text files, and gives its address as bytes or as text. Interfaces are filtered first
 * (loopback, unreadable or zero address) and the rest sorted, because a folder lists its entries
 * in no fixed order. The text form only formats what the byte form chose, so both name the same
 * interface.
 */
#include "platform/sys/NetworkAdapterAddress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr unsigned kLoopbackFlag = 0x8; // IFF_LOOPBACK

// A missing or unreadable file gives an empty line: as flags that counts as 0, as an address it is
// refused.
std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<std::array<BYTE, 6>> ParseMac(const std::string& text)
{
    std::array<BYTE, 6> bytes{};
    unsigned values[6];
    char tail = 0;
    // The final %c catches extra text: a plain six-byte address converts 6 items, while a longer
    // one such as 00:1a:2b:3c:4d:5e:6f converts the next colon too, giving 7.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &values[5], &tail) != 6)
        return std::nullopt;
    bool nonZero = false;
    for (int i = 0; i < 6; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>(values[i]);
        nonZero = nonZero || values[i] != 0;
    }
    return nonZero ? std::optional(bytes) : std::nullopt;
}

} // namespace

std::optional<std::array<BYTE, 6>> GetNetworkAdapterBytes(const char* pszSysClassNet)
{
    namespace fs = std::filesystem;
    struct Candidate {
        bool physical;
        std::string name;
        std::array<BYTE, 6> address;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    // With ec given, a folder that cannot be opened makes an empty loop, and so no address.
    for (const fs::directory_entry& entry : fs::directory_iterator(pszSysClassNet ? pszSysClassNet : "", ec)) {
        const fs::path dir = entry.path();
        const std::string name = dir.filename().string();
        const unsigned long flags = std::strtoul(ReadFirstLine(dir / "flags").c_str(), nullptr, 16);
        if (name == "lo" || (flags & kLoopbackFlag))
            continue;
        const auto mac = ParseMac(ReadFirstLine(dir / "address"));
        if (!mac)
            continue;
        candidates.push_back({fs::exists(dir / "device", ec), name, *mac});
    }
    if (candidates.empty())
        return std::nullopt;
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // A physical wlan0 comes before a virtual docker0; within a group names compare as text,
        // so eth10 precedes eth2.
        return a.physical != b.physical ? a.physical : a.name < b.name;
    });
    return candidates.front().address;
}

CString GetNetworkAdapterAddress(const char* pszSysClassNet)
{
    const auto bytes = GetNetworkAdapterBytes(pszSysClassNet);
    if (!bytes)
        return CString();
    CString text;
    text.Format("%02X:%02X:%02X:%02X:%02X:%02X", (*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3], (*bytes)[4],
                (*bytes)[5]);
    return text;
}
