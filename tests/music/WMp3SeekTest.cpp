#include <gtest/gtest.h>

#include <memory>

#include "music/WMp3.h"

namespace {

class WMp3SeekTest : public ::testing::Test {
protected:
    WMp3 m_Player;
};

TEST_F(WMp3SeekTest, EstimateWithoutXingTable)
{
    // L = 100 s, R = 44100 Hz, S = 1152, B = 417, E = 1,700,000.
    m_Player.SetStreamForSeek(100, 44100, 1152, 417, 1700000, 1700000, 0, 0, nullptr);
    struct Case {
        const char* name;
        int seconds;
        int position;
        int seekSeconds;
    } cases[] = {
        {"0 s measures from the end: f = 3828.125", 0, 103254, 0},
        {"50 s measures from the start: f = 1914.0625", 50, 798164, 50},
        {"beyond the end is clamped to the length", 150, 1596328, 100},
        {"negative is clamped to 0", -7, 103254, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_Player.Seek(c.seconds), 1);
        EXPECT_EQ(m_Player.GetReadPosition(), c.position);
        EXPECT_EQ(m_Player.GetPosition(), c.seekSeconds); // before Play, the position is the seek time
        EXPECT_EQ(m_Player.GetStatus(), 2);
    }
}

TEST_F(WMp3SeekTest, XingTable)
{
    WMp3::XingHeader xing{};
    xing.dwFlags = 0xF;
    for (int i = 0; i < 100; ++i)
        xing.toc[i] = static_cast<BYTE>(i * 2);
    xing.toc[37] = 100;
    xing.toc[38] = 110;
    xing.toc[99] = 200;
    m_Player.SetStreamForSeek(300, 44100, 1152, 400, 5000000, 5000000, 0, 1, &xing);
    // 111 s of 300 s is 37 %: x = 100, 100 / 256 of 5,000,000 bytes.
    EXPECT_EQ(m_Player.GetTocSeekPoint(111), 1953125);
    EXPECT_EQ(m_Player.Seek(111), 1);
    EXPECT_EQ(m_Player.GetReadPosition(), 1953125);
    EXPECT_EQ(m_Player.GetPosition(), 111);
    // At 99 % and beyond the upper value is 256.
    EXPECT_EQ(m_Player.GetTocSeekPoint(297), 200 * 5000000 / 256);
    EXPECT_EQ(m_Player.GetTocSeekPoint(300), 5000000);
    EXPECT_EQ(m_Player.GetTocSeekPoint(400), 5000000);
    EXPECT_EQ(m_Player.GetTocSeekPoint(-10), 0);

    xing.dwFlags = 0x3; // no table: the estimate is used
    m_Player.SetStreamForSeek(300, 44100, 1152, 400, 5000000, 5000000, 0, 1, &xing);
    EXPECT_EQ(m_Player.Seek(150), 1);
    EXPECT_EQ(m_Player.GetReadPosition(), static_cast<int>(400 * static_cast<float>(150.0 * 44100 / 1152)));
}

TEST_F(WMp3SeekTest, DegenerateStreamsNeverDivideByZero)
{
    m_Player.SetStreamForSeek(0, 44100, 1152, 417, 300, 300, 0, 1, nullptr);
    EXPECT_EQ(m_Player.Seek(5), 1);
    EXPECT_EQ(m_Player.GetReadPosition(), 0);
    EXPECT_EQ(m_Player.GetPosition(), 0);
    EXPECT_EQ(m_Player.GetTocSeekPoint(5), 0);

    // One whole second that starts 100 bytes into the file: the estimate from the end falls before
    // the file and is held at the first frame.
    m_Player.SetStreamForSeek(1, 44100, 1152, 417, 100 + 38 * 417, 38 * 417, 100, 0, nullptr);
    EXPECT_EQ(m_Player.Seek(0), 1);
    EXPECT_EQ(m_Player.GetReadPosition(), 100);
}

TEST_F(WMp3SeekTest, StatusAndPlayFromWithoutDevice)
{
    EXPECT_EQ(m_Player.GetStatus(), 2);
    EXPECT_EQ(m_Player.Pause(), 1);
    EXPECT_EQ(m_Player.GetStatus(), 4);
    EXPECT_EQ(m_Player.Resume(), 1);
    EXPECT_EQ(m_Player.GetStatus(), 2);
    m_Player.SetStreamForSeek(100, 44100, 1152, 417, 1700000, 1700000, 0, 0, nullptr);
    EXPECT_EQ(m_Player.PlayFrom(50), 0); // never initialised: nothing can play
    EXPECT_EQ(m_Player.IsPlaying(), 0);
    EXPECT_EQ(m_Player.GetPosition(), 50);
}

} // namespace
