/*
 * Plays buffers through the waveOut calls on ALSA's "null" and "file" devices, so that no sound
 * card is needed. The fixture points the device name at "null" before every test; a test that
 * wants another device changes the name before it opens. Where buffers are queued, a CallbackLog
 * is passed as the callback's instance value: messages arrive there and the test waits on it or
 * reads it under its mutex. Samples played into a file are read back by WavData and compared byte
 * by byte with what was queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/WaveOut.h"
#include "platform/sys/CProfileStore.h"

namespace {

using Bytes = std::vector<char>;

// Collects the callback's messages and finished buffers.
struct CallbackLog {
    // Guards both vectors. The callback may run on another thread, so a test that looks into them
    // takes it too.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<UINT> messages;
    std::vector<WAVEHDR*> done;

    // The API takes a plain function pointer, so this is static and finds its log through
    // dwInstance, the value handed to waveOutOpen.
    static void CALLBACK Callback(HWAVEOUT, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR)
    {
        auto* log = reinterpret_cast<CallbackLog*>(dwInstance);
        std::lock_guard lock(log->mutex);
        log->messages.push_back(uMsg);
        // Only WOM_DONE carries a buffer's header in dwParam1; opening and closing are kept as
        // messages alone.
        if (uMsg == WOM_DONE)
            log->done.push_back(reinterpret_cast<WAVEHDR*>(dwParam1));
        log->changed.notify_all();
    }
    // True once at least count buffers have come back, false after ten seconds. The condition is
    // tested under the lock before any waiting, so buffers that finished before the call count as
    // well.
    bool WaitForDone(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return done.size() >= count; });
    }
};

// A PCM format whose last two sizes follow from the arguments: Format(2, 22050) has 2 * 16 / 8 = 4
// bytes a frame and 22050 * 4 = 88200 bytes a second. Nothing is checked here, so it also builds
// the formats that must be refused.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits = 16)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// The data chunk of a WAV file.
Bytes WavData(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The chunks begin behind the 12 bytes of "RIFF", the file size and "WAVE".
    std::size_t p = 12;
    // Each chunk starts with 8 bytes, a four-letter id and the size of what follows. A rest
    // shorter than that ends the search.
    while (p + 8 <= file.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, &file[p + 4], 4);
        // The end is cut to the file's length, so a size field that says more than the file holds
        // does not lead past it.
        if (std::memcmp(&file[p], "data", 4) == 0)
            return Bytes(file.begin() + static_cast<long>(p + 8),
                         file.begin() + static_cast<long>(std::min<std::size_t>(file.size(), p + 8 + size)));
        p += 8 + size;
    }
    // Without a data chunk the result is empty, which a comparison with real samples shows as a
    // failure.
    return {};
}

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep the files of tests that run side by side apart.
        m_Path = (std::filesystem::temp_directory_path() /
                  ("kp_waveout_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav"))
                     .string();
        WaveOutSetDeviceNameOverride("null");
    }
    void TearDown() override
    {
        // The override lives outside the fixture and would otherwise reach later tests. Most tests
        // write no file, and removing a missing one is no error.
        WaveOutSetDeviceNameOverride(nullptr);
        std::filesystem::remove(m_Path);
    }
    // Has to be called before waveOutOpen, because it changes the device for a later open, not for
    // one already open.
    void UseFileDevice() { WaveOutSetDeviceNameOverride(("file:FILE=" + m_Path + ",FORMAT=wav").c_str()); }

    std::string m_Path;
    CallbackLog m_Log;
};

TEST_F(WaveOutTest, OpenRefusesWhatItCannotPlay)
{
    HWAVEOUT hwo = nullptr;
    WAVEFORMATEX format = Format(2, 44100);
    // Each row spoils one thing in a call that would otherwise be good, so the expected code can
    // only come from that.
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        UINT device;
        DWORD flags;
        MMRESULT expected;
    } cases[] = {
        {"not PCM",
         [] {
             auto f = Format(2, 44100);
             f.wFormatTag = 3;
             return f;
         }(),
         WAVE_MAPPER, CALLBACK_NULL, WAVERR_BADFORMAT},
        {"12 bits", Format(2, 44100, 12), WAVE_MAPPER, CALLBACK_NULL, WAVERR_BADFORMAT},
        {"no channels", Format(0, 44100), WAVE_MAPPER, CALLBACK_NULL, WAVERR_BADFORMAT},
        {"device 3", format, 3, CALLBACK_NULL, MMSYSERR_BADDEVICEID},
        {"window callback", format, WAVE_MAPPER, 0x00010000, MMSYSERR_INVALFLAG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(waveOutOpen(&hwo, c.device, &c.format, 0, 0, c.flags), c.expected);
        // The handle starts as null and is shared by the rows: a refused open must leave it alone.
        EXPECT_EQ(hwo, nullptr);
    }
    // A name that ALSA does not know makes the open fail and the device count drop to 0; with
    // "null" back in place the count is 1 and the capabilities carry that name.
    WaveOutSetDeviceNameOverride("kp_no_such_alsa_device");
    EXPECT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    WaveOutSetDeviceNameOverride("null");
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    WAVEOUTCAPSA caps{};
    EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "null");
}

TEST_F(WaveOutTest, BuffersArePlayedInOrderIntoTheFile)
{
    UseFileDevice();
    const WAVEFORMATEX format = Format(2, 22050);
    HWAVEOUT hwo = nullptr;
    ASSERT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&CallbackLog::Callback),
                          reinterpret_cast<DWORD_PTR>(&m_Log), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<Bytes> data;
    // Sized once and never grown, since the queue and the log hold the headers' addresses.
    std::vector<WAVEHDR> headers(3);
    Bytes expected;
    for (int i = 0; i < 3; ++i) {
        // The lengths are 20000, 24000 and 28000 bytes, that is 5000, 6000 and 7000 frames of 4
        // bytes, and the pattern starts at i. A lost or swapped buffer therefore changes the file.
        Bytes bytes(static_cast<std::size_t>(4 * (5000 + 1000 * i)));
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>((k * 7 + static_cast<std::size_t>(i)) & 0xFF);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        data.push_back(std::move(bytes));
    }
    // The data pointers are taken in a second loop, when all the blocks are in their final place.
    for (int i = 0; i < 3; ++i) {
        WAVEHDR& h = headers[static_cast<std::size_t>(i)];
        h.lpData = data[static_cast<std::size_t>(i)].data();
        h.dwBufferLength = static_cast<DWORD>(data[static_cast<std::size_t>(i)].size());
        ASSERT_EQ(waveOutPrepareHeader(hwo, &h, sizeof h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(hwo, &h, sizeof h), MMSYSERR_NOERROR);
    }
    // Waits for all three, as a close with buffers still queued is refused.
    ASSERT_TRUE(m_Log.WaitForDone(3));
    {
        std::lock_guard lock(m_Log.mutex);
        EXPECT_EQ(m_Log.done, (std::vector<WAVEHDR*>{&headers[0], &headers[1], &headers[2]}));
        EXPECT_EQ(m_Log.messages.front(), WOM_OPEN);
    }
    for (WAVEHDR& h : headers) {
        EXPECT_TRUE(h.dwFlags & WHDR_DONE);
        EXPECT_FALSE(h.dwFlags & WHDR_INQUEUE);
        EXPECT_EQ(waveOutUnprepareHeader(hwo, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_FALSE(h.dwFlags & WHDR_PREPARED);
    }
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    ASSERT_EQ(waveOutGetPosition(hwo, &time, sizeof time), MMSYSERR_NOERROR);
    // A sample here is a whole frame of both channels: 72000 bytes / 4 = 18000.
    EXPECT_EQ(time.u.sample, expected.size() / 4);
    time.wType = TIME_BYTES;
    ASSERT_EQ(waveOutGetPosition(hwo, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.cb, expected.size());
    ASSERT_EQ(waveOutClose(hwo), MMSYSERR_NOERROR);
    {
        std::lock_guard lock(m_Log.mutex);
        EXPECT_EQ(m_Log.messages.back(), WOM_CLOSE);
    }
    // Read after the close, when the device no longer writes to the file.
    EXPECT_EQ(WavData(m_Path), expected);
}

TEST_F(WaveOutTest, ResetHandsBackEveryBuffer)
{
    const WAVEFORMATEX format = Format(1, 8000);
    HWAVEOUT hwo = nullptr;
    ASSERT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&CallbackLog::Callback),
                          reinterpret_cast<DWORD_PTR>(&m_Log), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Paused before the first write, so that no buffer can finish while the checks below expect it
    // in the queue.
    ASSERT_EQ(waveOutPause(hwo), MMSYSERR_NOERROR);
    // One second of 16-bit mono at 8000 Hz. All four headers can share the block because playing
    // only reads it.
    Bytes data(16000);
    std::vector<WAVEHDR> headers(4);
    for (WAVEHDR& h : headers) {
        h.lpData = data.data();
        h.dwBufferLength = static_cast<DWORD>(data.size());
        // A header must be prepared before it is written and, once queued, cannot be unprepared
        // until it comes back.
        EXPECT_EQ(waveOutWrite(hwo, &h, sizeof h), WAVERR_UNPREPARED);
        ASSERT_EQ(waveOutPrepareHeader(hwo, &h, sizeof h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(hwo, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(waveOutUnprepareHeader(hwo, &h, sizeof h), WAVERR_STILLPLAYING);
    }
    // Paused, nothing is played: the queue stays and the device refuses to close.
    EXPECT_EQ(waveOutClose(hwo), WAVERR_STILLPLAYING);
    for (const WAVEHDR& h : headers)
        EXPECT_FALSE(h.dwFlags & WHDR_DONE);
    ASSERT_EQ(waveOutReset(hwo), MMSYSERR_NOERROR);
    {
        std::lock_guard lock(m_Log.mutex);
        // Looked at without waiting: the callbacks for all four buffers must have run by the time
        // waveOutReset returns.
        EXPECT_EQ(m_Log.done.size(), 4u);
    }
    for (const WAVEHDR& h : headers) {
        EXPECT_TRUE(h.dwFlags & WHDR_DONE);
        EXPECT_FALSE(h.dwFlags & WHDR_INQUEUE);
    }
    MMTIME time{};
    time.wType = TIME_MS;
    ASSERT_EQ(waveOutGetPosition(hwo, &time, sizeof time), MMSYSERR_NOERROR);
    // The reset also sets the position back to the start.
    EXPECT_EQ(time.u.ms, 0u);
    EXPECT_EQ(waveOutRestart(hwo), MMSYSERR_NOERROR);
    // With the queue emptied, the close refused above now succeeds.
    EXPECT_EQ(waveOutClose(hwo), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, StaleAndNullHandlesAreRefused)
{
    const WAVEFORMATEX format = Format(2, 44100);
    HWAVEOUT hwo = nullptr;
    ASSERT_EQ(waveOutOpen(&hwo, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // The handle is passed by value, so hwo keeps its old value and serves as the stale handle
    // below.
    ASSERT_EQ(waveOutClose(hwo), MMSYSERR_NOERROR);
    WAVEHDR h{};
    MMTIME time{};
    for (HWAVEOUT handle : {hwo, static_cast<HWAVEOUT>(nullptr)}) {
        EXPECT_EQ(waveOutClose(handle), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(waveOutReset(handle), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(waveOutPause(handle), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(waveOutRestart(handle), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(waveOutPrepareHeader(handle, &h, sizeof h), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(waveOutUnprepareHeader(handle, &h, sizeof h), MMSYSERR_INVALHANDLE);
        // The header was never prepared, yet the answer is the invalid handle: the handle is
        // judged before the header.
        EXPECT_EQ(waveOutWrite(handle, &h, sizeof h), MMSYSERR_INVALHANDLE);
        EXPECT_EQ(waveOutGetPosition(handle, &time, sizeof time), MMSYSERR_INVALHANDLE);
    }
}

TEST_F(WaveOutTest, DeviceNameIsASetting)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("kp_waveout_cfg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    const char* old = std::getenv("KP_CONFIG_HOME");
    // Copied, because setenv may overwrite or free the text that getenv points to.
    const std::string saved = old ? old : "";
    setenv("KP_CONFIG_HOME", home.c_str(), 1);
    // The fixture's override would hide the setting, so it is lifted first. The order then shown
    // is override, stored setting, "default".
    WaveOutSetDeviceNameOverride(nullptr);
    EXPECT_EQ(WaveOutDeviceName(), "default");
    AfxGetProfileStore().WriteProfileString("Setup", "AudioDevice", "null");
    EXPECT_EQ(WaveOutDeviceName(), "null");
    WaveOutSetDeviceNameOverride("file:FILE=/dev/null");
    EXPECT_EQ(WaveOutDeviceName(), "file:FILE=/dev/null");
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (old)
        setenv("KP_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("KP_CONFIG_HOME");
    std::filesystem::remove_all(home);
}

} // namespace
