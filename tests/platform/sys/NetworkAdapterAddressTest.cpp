/*
 * Tests which network adapter address is chosen from a folder of interface descriptions. Each test
 * gets its own scratch folder, AddInterface fills it, and the function is pointed there, so the
 * machine's real adapters play no part.
 */
#include "platform/sys/NetworkAdapterAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class NetworkAdapterAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kp_net_XXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The device subfolder is what marks an interface as physical.
    void AddInterface(const std::string& name, const std::string& address, const char* flags, bool physical)
    {
        const std::filesystem::path dir = std::filesystem::path(m_root) / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "address") << address << "\n";
        std::ofstream(dir / "flags") << flags << "\n";
        if (physical)
            std::filesystem::create_directories(dir / "device");
    }

    std::string m_root;
};

} // namespace

TEST_F(NetworkAdapterAddressTest, NoQualifyingInterfaceGivesEmptyText)
{
    EXPECT_EQ(GetNetworkAdapterAddress(m_root.c_str()), "");
    AddInterface("lo", "00:00:00:00:00:00", "0x9", false);
    AddInterface("tun0", "00:00:00:00:00:00", "0x1091", false);
    // Physical, yet passed over because its address cannot be parsed.
    AddInterface("weird", "not-an-address", "0x1003", true);
    EXPECT_EQ(GetNetworkAdapterAddress(m_root.c_str()), "");
    EXPECT_EQ(GetNetworkAdapterAddress("/no/such/folder"), "");
}

TEST_F(NetworkAdapterAddressTest, PhysicalInterfacesComeFirstInNameOrder)
{
    AddInterface("lo", "00:00:00:00:00:00", "0x9", false);
    AddInterface("docker0", "02:42:ac:11:00:01", "0x1003", false);
    AddInterface("wlp2s0", "a4:5e:60:00:00:02", "0x1003", true);
    // Added after wlp2s0 but expected first, so name order decides, not creation order. docker0
    // sorts before both, yet wins only once the physical ones are gone. The answer is in upper
    // case.
    AddInterface("enp3s0", "3c:97:0e:aa:bb:cc", "0x1003", true);
    EXPECT_EQ(GetNetworkAdapterAddress(m_root.c_str()), "3C:97:0E:AA:BB:CC");
    std::filesystem::remove_all(std::filesystem::path(m_root) / "enp3s0");
    std::filesystem::remove_all(std::filesystem::path(m_root) / "wlp2s0");
    EXPECT_EQ(GetNetworkAdapterAddress(m_root.c_str()), "02:42:AC:11:00:01");
}
