/*
 * Checks the wave output's buffer ring and its device handling on the ALSA null device, so no
 * sound hardware is needed. Initialize sets the format and allocates the ring, OpenAudioOutput
 * opens the device, and PlayBuffer queues a buffer whose done flag is set once it has been played
 * or reset. The tests follow that order and also leave out steps to pin down the results and error
 * texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "music/WWaveOut.h"

namespace {

class WWaveOutTest : public ::testing::Test {
protected:
    // The device name is set outside m_Out and would carry over to later tests, so TearDown clears
    // it again.
    void SetUp() override { WaveOutSetDeviceNameOverride("null"); }
    void TearDown() override { WaveOutSetDeviceNameOverride(nullptr); }
    // Polls the done flag every 5 ms for up to 1000 rounds, about 5 seconds, and then reads it
    // once more, so a timeout gives false instead of hanging the test.
    static bool WaitDone(WWaveOut& out, DWORD index)
    {
        for (int i = 0; i < 1000 && !out.IsBufferDone(index); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return out.IsBufferDone(index) == 1;
    }
    WWaveOut m_Out;
};

TEST_F(WWaveOutTest, RingSizes)
{
    // A buffer holds the requested 200 ms plus one full second: 44100 * 4 = 176400 bytes per
    // second, of which 200 ms are 35280. For mono at 22.05 kHz it is 8820 + 44100.
    struct Case {
        const char* name;
        WORD channels;
        DWORD rate;
        DWORD bufferSize;
        WORD blockAlign;
    } cases[] = {
        {"44.1 kHz stereo", 2, 44100, 35280 + 176400, 4},
        {"22.05 kHz mono", 1, 22050, 8820 + 44100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, c.channels, c.rate, 16, 6, 200), 1);
        EXPECT_EQ(m_Out.GetBufferCount(), 6u);
        EXPECT_EQ(m_Out.GetBufferSize(), c.bufferSize);
        EXPECT_EQ(m_Out.GetFormat().nBlockAlign, c.blockAlign);
        EXPECT_EQ(m_Out.GetFormat().nAvgBytesPerSec, c.rate * c.blockAlign);
        EXPECT_EQ(m_Out.GetFormat().cbSize, 0);
        // New buffers are not done, so a caller waiting for a free one must first mark or play
        // them.
        for (DWORD i = 0; i < 6; ++i)
            EXPECT_EQ(m_Out.IsBufferDone(i), 0);

        // A second Initialize is refused and must leave the ring alone; the unchanged address
        // shows that nothing was allocated anew.
        char* first = m_Out.GetBufferData(0);
        EXPECT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, 1, 8000, 16, 2, 200), 0);
        EXPECT_STREQ(m_Out.GetError(), "WWaveOut::Initialize   *** Already initializet. Uninitialize first.");
        EXPECT_EQ(m_Out.GetBufferData(0), first);
        EXPECT_EQ(m_Out.Uninitialize(), 1);
        EXPECT_FALSE(m_Out.HasRing());
        EXPECT_EQ(m_Out.Uninitialize(), 1);
    }
}

TEST_F(WWaveOutTest, FailedAllocationLeavesNoRing)
{
    // The third allocation fails after two have succeeded. The ring must be gone completely, or
    // the next Initialize would be refused as already done.
    m_Out.SetFailAllocationAt(2);
    EXPECT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, 2, 44100, 16, 6, 200), 0);
    EXPECT_STREQ(m_Out.GetError(), "WWave::Initialize *** Can't allocate memory for output data buffer");
    EXPECT_FALSE(m_Out.HasRing());
    m_Out.SetFailAllocationAt(-1);
    EXPECT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, 2, 44100, 16, 6, 200), 1);
}

TEST_F(WWaveOutTest, ClosedDevice)
{
    // The ring exists but no device is open. Close, PlayBuffer, UnprepareBuffer and SetVolume fail
    // then, while Reset, Pause and Restart succeed with nothing to do.
    ASSERT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, 2, 44100, 16, 2, 200), 1);
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(m_Out.GetPosition(kind), 0u) << kind;
    EXPECT_EQ(m_Out.Close(), 0);
    EXPECT_STREQ(m_Out.GetError(), "WWaveOut::Close  *** Specified device handle is invalid");
    EXPECT_EQ(m_Out.PlayBuffer(0), 0);
    EXPECT_STREQ(m_Out.GetError(), "WWaveOut::PlayBuffer   *** Can't prepare data");
    EXPECT_EQ(m_Out.UnprepareBuffer(0), 0);
    EXPECT_EQ(m_Out.Reset(), 1);
    EXPECT_EQ(m_Out.Pause(), 1);
    EXPECT_EQ(m_Out.Restart(), 1);
    EXPECT_EQ(m_Out.SetVolume(50), 0);
}

TEST_F(WWaveOutTest, OpenFailures)
{
    // Initialize takes 12 bits per sample without complaint; the format is judged only when the
    // device is opened.
    ASSERT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, 2, 44100, 12, 2, 200), 1);
    EXPECT_EQ(m_Out.OpenAudioOutput(WAVE_MAPPER, nullptr, 0, CALLBACK_FUNCTION), 0);
    EXPECT_STREQ(m_Out.GetError(),
                 "WWaveOut::OpenAudioOutput   *** Attempted to open with an unsupported waveform-audio format");
    // The format is still the 12-bit one, so this text shows that the device number is checked
    // before the format.
    EXPECT_EQ(m_Out.OpenAudioOutput(7, nullptr, 0, CALLBACK_FUNCTION), 0);
    EXPECT_STREQ(m_Out.GetError(), "WWaveOut::OpenAudioOutput  *** Specified device identifier is out of range");
    EXPECT_EQ(m_Out.OpenAudioOutput(WAVE_MAPPER, nullptr, 0, 0x00050000), 0);
    EXPECT_STREQ(m_Out.GetError(), "WWaveOut::OpenAudioOutput   *** Unknown error");
    EXPECT_FALSE(m_Out.IsOpen());

    EXPECT_EQ(m_Out.GetInfo(), 1);
    WaveOutSetDeviceNameOverride("kp_no_such_alsa_device");
    EXPECT_EQ(m_Out.GetInfo(), 0);
    EXPECT_STREQ(m_Out.GetError(), "WWaveOut::GetInfo   *** No wave out devices are presen");
}

TEST_F(WWaveOutTest, PlayResetAndPosition)
{
    ASSERT_EQ(m_Out.Initialize(WAVE_FORMAT_PCM, 2, 44100, 16, 2, 200), 1);
    ASSERT_EQ(m_Out.OpenAudioOutput(WAVE_MAPPER, nullptr, 0, CALLBACK_FUNCTION), 1);
    // Paused, a queued buffer stays queued: PlayBuffer cleared its done flag, Reset sets it again.
    m_Out.Pause();
    // The flag starts out cleared, so it is set here to make the clearing by PlayBuffer visible.
    m_Out.MarkBufferDone(0);
    m_Out.SetBufferLength(0, 4000);
    ASSERT_EQ(m_Out.PlayBuffer(0), 1);
    EXPECT_EQ(m_Out.IsBufferDone(0), 0);
    EXPECT_EQ(m_Out.Reset(), 1);
    EXPECT_EQ(m_Out.IsBufferDone(0), 1);
    EXPECT_EQ(m_Out.UnprepareBuffer(0), 1);
    EXPECT_EQ(m_Out.GetPosition(0), 0u);

    // One second of sound played to the end.
    m_Out.Restart();
    // 44100 frames of 4 bytes, so each unit of the position has a round value below.
    std::vector<char> second(176400);
    ASSERT_EQ(m_Out.PlayBuffer(second.data(), static_cast<DWORD>(second.size()), 1), 1);
    ASSERT_TRUE(WaitDone(m_Out, 1));
    // The kind selects the unit: 0 frames, 1 milliseconds, 2 seconds, 3 bytes. Kind 4 is none of
    // these and gives 0.
    EXPECT_EQ(m_Out.GetPosition(0), 44100u);
    EXPECT_EQ(m_Out.GetPosition(1), 1000u);
    EXPECT_EQ(m_Out.GetPosition(2), 1u);
    EXPECT_EQ(m_Out.GetPosition(3), 176400u);
    EXPECT_EQ(m_Out.GetPosition(4), 0u);
    EXPECT_EQ(m_Out.UnprepareBuffer(1), 1);
    EXPECT_EQ(m_Out.Close(), 1);
    EXPECT_FALSE(m_Out.IsOpen());
}

} // namespace
