/*
 * Checks the format and length of the program's music file, then plays all of it into a WAV file
 * and compares the duration written there with the length the player reports.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Mp3TestFiles.h"
#include "music/WMp3.h"
#include "platform/audio/WaveOut.h"
#include "tests/common/TestEnvironment.h"

// The program's own music file "dsh.dat", as the build made it into the program data folder.
TEST(MusicFileTest, DshDatIsACalmLoopThatPlays)
{
    const std::string path = KpTestProgramDataPath("dsh.dat");
    WMp3 player;
    ASSERT_EQ(player.LoadMpglib(), 1) << player.GetError();
    ASSERT_EQ(player.OpenMp3File(path.c_str()), 1) << player.GetError();
    EXPECT_EQ(player.GetSamplingRate(), 44100);
    EXPECT_EQ(player.GetChannels(), 2);
    EXPECT_STREQ(player.GetLayer(), "Layer III");
    EXPECT_EQ(player.GetBitrate(), 128);
    EXPECT_GE(player.GetLength(), 30);
    EXPECT_LE(player.GetLength(), 90);

    CTempFolder temp;
    const std::string wav = temp.Path("dsh.wav");
    // Play opens the device, so the name has to be set before it.
    WaveOutSetDeviceNameOverride(("file:FILE=" + wav + ",FORMAT=wav").c_str());
    ASSERT_EQ(player.Initialize(1000), 1) << player.GetError();
    ASSERT_EQ(player.Play(), 1) << player.GetError();
    // 3000 waits of 10 ms are about 30 seconds, so the file device must take the music faster than
    // real time.
    for (int i = 0; i < 3000 && player.IsPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(player.IsPlaying(), 0);
    player.Stop(); // waits until the playback thread has closed the device
    WaveOutSetDeviceNameOverride(nullptr);
    // 16-bit stereo has 4 bytes per sample pair.
    const double seconds = static_cast<double>(ReadWavInfo(wav).dataBytes) / (44100.0 * 4);
    EXPECT_NEAR(seconds, player.GetLength(), 1.0);
}
