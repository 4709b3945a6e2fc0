/*
 * Plays sines encoded by lame with the wave output redirected into a WAV file, and compares the
 * PCM bytes in it with those that decoding the same frames directly gives. OpenPlayer makes the
 * calls that have to come before Play, in order: load the decoder, open the file, initialize the
 * buffers. WaitForEnd must run before the WAV is read, as the file is complete only once the
 * device is closed. Further tests cover argument checks, stopping and restarting, seeking, damaged
 * input, a missing device and destruction during playback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Mp3TestFiles.h"
#include "music/WMp3.h"
#include "music/WWaveOut.h"
#include "platform/audio/WaveOut.h"

namespace {

// 1152 samples for each of two channels at two bytes each are 4608 bytes.
constexpr int kFrameBytes = 1152 * 4; // one MPEG 1 stereo frame of 16-bit PCM

class WMp3PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Wav = m_Folder.Path("played.wav");
        // Each playback writes this same file anew, so it holds the sound of the last one only.
        WaveOutSetDeviceNameOverride(("file:FILE=" + m_Wav + ",FORMAT=wav").c_str());
    }
    void TearDown() override { WaveOutSetDeviceNameOverride(nullptr); }

    // EXPECT is used because ASSERT needs a function that returns void. A failed step is reported,
    // but the test still gets its player.
    std::unique_ptr<WMp3> OpenPlayer(const std::string& path, int bufferMs = 1000)
    {
        auto player = std::make_unique<WMp3>();
        EXPECT_EQ(player->LoadMpglib(), 1) << player->GetError();
        EXPECT_EQ(player->OpenMp3File(path.c_str()), 1) << player->GetError();
        EXPECT_EQ(player->Initialize(bufferMs), 1) << player->GetError();
        return player;
    }
    // Waits (bounded) until the music has ended by itself. The playing flag drops just before the
    // playback thread closes the device; a Stop of our own waits for that, so the WAV is complete.
    static bool WaitForEnd(WMp3& player)
    {
        for (int i = 0; i < 3000 && player.IsPlaying(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read before Stop, which ends the playback itself and would make a timeout look like a
        // normal end.
        const bool bEnded = !player.IsPlaying();
        player.Stop();
        return bEnded;
    }
    // The PCM bytes of the frames between the first frame and the end of the audio.
    static std::size_t ExpectedBytes(const std::string& path, const WMp3& player)
    {
        const Bytes file = ReadBytes(path);
        // The cut leaves out an ID3v2 tag in front and an ID3v1 tag behind, so that only audio
        // reaches the decoder.
        return DecodedBytes(Bytes(file.begin() + player.GetFirstFrameOffset(), file.begin() + player.GetAudioEnd()));
    }

    CTempFolder m_Folder;
    std::string m_Wav;
};

TEST_F(WMp3PlayerTest, PlaysTheWholeFileIntoTheDevice)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
        std::vector<std::string> options;
    } cases[] = {
        {"44.1 kHz stereo cbr", 44100, 2, {"-b", "128"}},
        {"32 kHz mono cbr with ID3v1", 32000, 1, {"-b", "64", "--tt", "x", "--id3v1-only"}},
        {"48 kHz stereo vbr with ID3v2", 48000, 2, {"-V", "4", "--tt", "x", "--id3v2-only"}},
        {"22.05 kHz mono", 22050, 1, {"-b", "32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites play.mp3; the player of the round before is already destroyed by
        // then.
        const std::string path = MakeMp3(m_Folder, "play", c.rate, c.channels, 3.0, c.options);
        ASSERT_FALSE(path.empty());
        auto player = OpenPlayer(path);
        ASSERT_EQ(player->Play(), 1) << player->GetError();
        ASSERT_TRUE(WaitForEnd(*player));
        // After the end the player is back at the first frame, ready to play again.
        EXPECT_EQ(player->GetReadPosition(), player->GetFirstFrameOffset());
        EXPECT_EQ(player->GetStatus(), 2);
        const WavInfo wav = ReadWavInfo(m_Wav);
        EXPECT_EQ(wav.rate, c.rate);
        EXPECT_EQ(wav.channels, c.channels);
        const std::size_t expected = ExpectedBytes(path, *player);
        EXPECT_EQ(wav.dataBytes, expected);
        // About three seconds of sound, whatever the encoder added in front and behind.
        const std::size_t threeSeconds = static_cast<std::size_t>(3 * c.rate * c.channels * 2);
        // For 44.1 kHz stereo three seconds are 529200 bytes, and 52920 either way are allowed.
        EXPECT_NEAR(static_cast<double>(wav.dataBytes), static_cast<double>(threeSeconds), threeSeconds * 0.1);
    }
}

TEST_F(WMp3PlayerTest, InitializeChecksItsArguments)
{
    const std::string path = MakeMp3(m_Folder, "init", 44100, 2, 1.0, {"-b", "128"});
    WMp3 player;
    ASSERT_EQ(player.LoadMpglib(), 1);
    EXPECT_EQ(player.Initialize(1000), 0);
    EXPECT_STREQ(player.GetError(), "WMp3::Initialize   *** mp3 file isn't open");
    ASSERT_EQ(player.OpenMp3File(path.c_str()), 1);
    // 199 and 2001 lie just outside the range; the limits 200 and 2000 themselves are accepted in
    // the cases below.
    for (int ms : {199, 2001, -1}) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(player.Initialize(ms), 0);
        EXPECT_STREQ(player.GetError(),
                     "WMp3::Initialize   *** wave buffer length need to be 200 < bufferlength < 2000");
    }
    // The counts match one buffer for each 200 ms plus one more: 1000 / 200 + 1 = 6. The buffer
    // size and the frames per buffer don't depend on the length asked for.
    struct Case {
        int ms;
        DWORD buffers;
    } cases[] = {{200, 2}, {1000, 6}, {2000, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        ASSERT_EQ(player.Initialize(c.ms), 1);
        EXPECT_EQ(player.GetWaveOut()->GetBufferCount(), c.buffers);
        EXPECT_EQ(player.GetWaveOut()->GetBufferSize(), 211680u);
        EXPECT_EQ(player.GetFramesPerBuffer(), 7);
        EXPECT_EQ(player.Initialize(c.ms), 0);
        EXPECT_STREQ(player.GetError(), "WMp3::Initialize   *** Can't initalize twice. Call uninitialize first");
        EXPECT_EQ(player.Uninitialize(), 1);
        EXPECT_EQ(player.Initialize(c.ms), 0); // the file went with it
        // Uninitialize closed the file, so it is opened again for the next round.
        ASSERT_EQ(player.OpenMp3File(path.c_str()), 1);
    }
}

TEST_F(WMp3PlayerTest, PlayStopAndPlayAgain)
{
    const std::string path = MakeMp3(m_Folder, "again", 44100, 2, 20.0, {"-b", "128"});
    auto player = OpenPlayer(path);
    ASSERT_EQ(player->Play(), 1);
    player->Pause(); // holds the device, so the music cannot end meanwhile
    EXPECT_EQ(player->GetStatus(), 4);
    // With the error cleared, the empty text below shows that Play on a paused player is refused
    // without a message.
    player->SetError("");
    EXPECT_EQ(player->Play(), 0);
    EXPECT_STREQ(player->GetError(), "");
    player->Resume();
    EXPECT_EQ(player->GetStatus(), 1);
    EXPECT_EQ(player->Stop(), 1);
    EXPECT_EQ(player->IsPlaying(), 0);
    // A second Stop still succeeds; only the wave output notes that its device was closed already.
    EXPECT_EQ(player->Stop(), 1);
    EXPECT_STREQ(player->GetWaveOut()->GetError(), "WWaveOut::Close  *** Specified device handle is invalid");
    EXPECT_EQ(player->GetReadPosition(), player->GetFirstFrameOffset());

    // Playing again starts at the first frame and plays everything.
    ASSERT_EQ(player->Play(), 1);
    ASSERT_TRUE(WaitForEnd(*player));
    EXPECT_EQ(ReadWavInfo(m_Wav).dataBytes, ExpectedBytes(path, *player));
}

TEST_F(WMp3PlayerTest, PlayFromASeekPosition)
{
    const std::string path = MakeMp3(m_Folder, "seek", 44100, 2, 10.0, {"-b", "128"});
    auto player = OpenPlayer(path);
    // Seek alone moves the position, in seconds, without starting the music; PlayFrom starts it
    // there.
    ASSERT_EQ(player->Seek(6), 1);
    EXPECT_EQ(player->GetPosition(), 6);
    ASSERT_EQ(player->PlayFrom(6), 1);
    ASSERT_TRUE(WaitForEnd(*player));
    // From 6 s of a 10 s file about 4 s remain.
    const double fourSeconds = 4.0 * 44100 * 4;
    // Four seconds are 705600 bytes, with a tenth of that allowed either way.
    EXPECT_NEAR(static_cast<double>(ReadWavInfo(m_Wav).dataBytes), fourSeconds, 0.1 * fourSeconds);
}

TEST_F(WMp3PlayerTest, GarbageBetweenFramesIsSkipped)
{
    const std::string clean = MakeMp3(m_Folder, "clean", 44100, 2, 4.0, {"-b", "128"});
    WMp3 walker;
    ASSERT_EQ(walker.LoadMpglib(), 1);
    ASSERT_EQ(walker.OpenMp3File(clean.c_str()), 1);
    Bytes frames(WMp3::kInputBufferSize);
    // The count goes in as the number of frames wanted; bytes comes back as their total length.
    int count = 40;
    int bytes = 0;
    ASSERT_EQ(walker.ReadFrames(walker.GetFirstFrameOffset(), frames.data(), &count, &bytes), 1);
    const int middle = walker.GetFirstFrameOffset() + bytes; // a frame boundary after 40 frames

    Bytes file = ReadBytes(clean);
    Bytes damaged(file.begin(), file.begin() + middle);
    // 0x55 holds no 0xFF, so nothing within the garbage can pass for a frame sync. Its 1500 bytes
    // are longer than three whole frames at this bitrate.
    Append(damaged, Bytes(1500, 0x55));
    damaged.insert(damaged.end(), file.begin() + middle, file.end());
    const std::string path = m_Folder.Path("damaged.mp3");
    WriteBytes(path, damaged);

    auto player = OpenPlayer(path);
    ASSERT_EQ(player->Play(), 1);
    ASSERT_TRUE(WaitForEnd(*player));
    const double expected = static_cast<double>(ExpectedBytes(clean, walker));
    // The break may cost or add up to three frames of sound, 13824 bytes; losing the rest of the
    // file would fail.
    EXPECT_NEAR(static_cast<double>(ReadWavInfo(m_Wav).dataBytes), expected, 3.0 * kFrameBytes);
}

TEST_F(WMp3PlayerTest, NoDeviceMeansNoMusic)
{
    const std::string path = MakeMp3(m_Folder, "nodevice", 44100, 2, 1.0, {"-b", "128"});
    auto player = OpenPlayer(path);
    // Set after Initialize on purpose: the device is opened by Play, so the failure must come from
    // there.
    WaveOutSetDeviceNameOverride("kp_no_such_alsa_device");
    EXPECT_EQ(player->Play(), 0);
    EXPECT_STREQ(player->GetError(), "WMp3::Play()   *** Can't open wave out");
    EXPECT_STREQ(player->GetWaveOut()->GetError(), "WWaveOut::OpenAudioOutput  *** No device driver is present");
    EXPECT_EQ(player->IsPlaying(), 0);
    EXPECT_EQ(player->Stop(), 1);
}

TEST_F(WMp3PlayerTest, DestroyingAPlayingPlayerEndsItsThread)
{
    const std::string path = MakeMp3(m_Folder, "destroy", 44100, 2, 20.0, {"-b", "128"});
    for (int i = 0; i < 5; ++i) {
        auto player = OpenPlayer(path, 200);
        ASSERT_EQ(player->Play(), 1);
        // Odd rounds uninitialize the playing player first; even rounds leave all of that to the
        // destructor.
        if (i % 2)
            player->Uninitialize();
        player.reset();
    }
    // The last case destroys a player that was stopped beforehand, so its thread has already
    // ended.
    auto stopped = OpenPlayer(path);
    ASSERT_EQ(stopped->Play(), 1);
    EXPECT_EQ(stopped->Stop(), 1);
    stopped.reset();
}

} // namespace
