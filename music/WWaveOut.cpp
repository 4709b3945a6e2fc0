/*
 * Keeps a ring of WAVEHDRs with their sound storage and feeds it buffer by buffer to a wave-out
 * device. Initialize sets the format and builds the ring, OpenAudioOutput opens the device for
 * that format, and PlayBuffer then queues one header at a time, which the device marks done and
 * UnprepareBuffer releases. Reset takes back what is still queued, so it belongs before Close and
 * Uninitialize.
 */
#include "music/WWaveOut.h"

#include <new>

namespace {

struct MessageByResult {
    MMRESULT result;
    const char* pszText;
};

constexpr MessageByResult kOpenMessages[] = {
    {MMSYSERR_ALLOCATED, "WWaveOut::OpenAudioOutput  *** Specified resource is already allocated"},
    {MMSYSERR_BADDEVICEID, "WWaveOut::OpenAudioOutput  *** Specified device identifier is out of range"},
    {MMSYSERR_NODRIVER, "WWaveOut::OpenAudioOutput  *** No device driver is present"},
    {MMSYSERR_NOMEM, "WWaveOut::OpenAudioOutput  *** Unable to allocate or lock memory"},
    {WAVERR_BADFORMAT, "WWaveOut::OpenAudioOutput   *** Attempted to open with an unsupported waveform-audio format"},
    {WAVERR_SYNC, "WWaveOut::OpenAudioOutput   *** The device is synchronous but waveOutOpen was called without "
                  "using the WAVE_ALLOWSYNC flag"},
};

constexpr MessageByResult kCloseMessages[] = {
    {MMSYSERR_NODRIVER, "WWaveOut::Close  *** No device driver is present"},
    {MMSYSERR_INVALHANDLE, "WWaveOut::Close  *** Specified device handle is invalid"},
    {MMSYSERR_NOMEM, "WWaveOut::Close   *** Unable to allocate or lock memory"},
    {WAVERR_STILLPLAYING, "WWaveOut::Close   *** There are still buffers in the queue"},
};

// N is deduced from the table, so added rows are searched too; a result without a row gets
// pszOther.
template <std::size_t N>
const char* MessageFor(const MessageByResult (&table)[N], MMRESULT result, const char* pszOther)
{
    for (const MessageByResult& entry : table)
        if (entry.result == result)
            return entry.pszText;
    return pszOther;
}

} // namespace

WWaveOut::WWaveOut() = default;

WWaveOut::~WWaveOut()
{
    // The device and the ring go too, so that no buffer the device holds outlives its writer.
    if (m_hWaveOut) {
        // waveOutClose refuses while buffers are queued, so the reset gives them back first; only
        // then may Uninitialize free the memory they point to.
        waveOutReset(m_hWaveOut);
        waveOutClose(m_hWaveOut);
    }
    Uninitialize();
    delete[] m_pDeviceCaps;
}

int WWaveOut::Initialize(WORD wFormatTag, WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample, DWORD nBufferCount,
                         DWORD nBufferMs)
{
    if (m_pHeaders) {
        SetError("WWaveOut::Initialize   *** Already initializet. Uninitialize first.");
        return 0;
    }
    m_Format.wFormatTag = wFormatTag;
    m_Format.nChannels = nChannels;
    m_Format.nSamplesPerSec = nSamplesPerSec;
    m_Format.wBitsPerSample = wBitsPerSample;
    // Stereo at 44100 Hz with 16 bits gives 1411200 bits, or 176400 bytes a second, and a block of
    // 4 bytes.
    m_Format.nAvgBytesPerSec = (nChannels * nSamplesPerSec * wBitsPerSample) >> 3;
    m_Format.nBlockAlign = static_cast<WORD>(nChannels * wBitsPerSample / 8);
    m_Format.cbSize = 0;

    m_pHeaders = nBufferCount > 0 ? new (std::nothrow) WAVEHDR[nBufferCount]() : nullptr;
    if (!m_pHeaders) {
        SetError("WWave::Initialize *** Can't allocate memory for WAVEHDR structure");
        return 0;
    }
    // With 176400 bytes a second and 500 ms this is 88200 + 176400 = 264600 bytes. The product is
    // taken in 32 bits before the division, so at that rate nBufferMs must not exceed 24347.
    const DWORD nSize = m_Format.nAvgBytesPerSec * nBufferMs / 1000 + m_Format.nAvgBytesPerSec;
    m_OwnedData.clear();
    for (DWORD i = 0; i < nBufferCount; ++i) {
        char* pData = static_cast<int>(i) == m_nFailAllocationAt ? nullptr : new (std::nothrow) char[nSize];
        if (!pData) {
            m_OwnedData.clear();
            delete[] m_pHeaders;
            m_pHeaders = nullptr;
            SetError("WWave::Initialize *** Can't allocate memory for output data buffer");
            return 0;
        }
        m_OwnedData.emplace_back(pData);
        m_pHeaders[i].lpData = pData;
    }
    m_nBufferCount = nBufferCount;
    m_nBufferMs = nBufferMs;
    m_nSampleRate = nSamplesPerSec;
    m_nBufferSize = nSize;
    return 1;
}

int WWaveOut::Uninitialize()
{
    if (!m_pHeaders)
        return 1;
    // Frees the storage without asking the device, so no buffer may still be queued here.
    // m_nBufferCount keeps its old value: HasRing tells whether a ring exists, not the count.
    m_OwnedData.clear();
    delete[] m_pHeaders;
    m_pHeaders = nullptr;
    return 1;
}

int WWaveOut::GetInfo()
{
    m_nDeviceCount = waveOutGetNumDevs();
    if (m_nDeviceCount == 0) {
        SetError("WWaveOut::GetInfo   *** No wave out devices are presen");
        return 0;
    }
    delete[] m_pDeviceCaps;
    m_pDeviceCaps = new WAVEOUTCAPSA[m_nDeviceCount]();
    for (DWORD i = 0; i < m_nDeviceCount; ++i)
        waveOutGetDevCapsA(i, &m_pDeviceCaps[i], sizeof(WAVEOUTCAPSA));
    return 1;
}

int WWaveOut::OpenAudioOutput(UINT uDeviceID, WAVEOUTPROC pfnCallback, DWORD_PTR dwInstance, DWORD fdwOpen)
{
    // fdwOpen goes through unchanged, so it has to hold CALLBACK_FUNCTION for the function pointer
    // to be called.
    const MMRESULT result = waveOutOpen(&m_hWaveOut, uDeviceID, &m_Format,
                                        reinterpret_cast<DWORD_PTR>(pfnCallback ? pfnCallback
                                                                                : &WWaveOut::DefaultCallback),
                                        dwInstance, fdwOpen);
    if (result == MMSYSERR_NOERROR)
        return 1;
    m_hWaveOut = nullptr;
    SetError(MessageFor(kOpenMessages, result, "WWaveOut::OpenAudioOutput   *** Unknown error"));
    return 0;
}

int WWaveOut::Close()
{
    const MMRESULT result = waveOutClose(m_hWaveOut);
    if (result == MMSYSERR_NOERROR) {
        // Only a successful close clears the handle; after WAVERR_STILLPLAYING the device stays
        // open, and Close can be repeated after Reset.
        m_hWaveOut = nullptr;
        return 1;
    }
    SetError(MessageFor(kCloseMessages, result, "WWaveOut::Close   *** Unknown error"));
    return 0;
}

int WWaveOut::PlayBuffer(DWORD nIndex)
{
    WAVEHDR& header = m_pHeaders[nIndex];
    // Drops WHDR_DONE from the last round, so IsBufferDone gives 0 until the device finishes this
    // one. The buffer must not be queued any more when this runs.
    header.dwFlags = 0;
    header.dwLoops = 0;
    if (waveOutPrepareHeader(m_hWaveOut, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        SetError("WWaveOut::PlayBuffer   *** Can't prepare data");
        return 0;
    }
    if (waveOutWrite(m_hWaveOut, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        SetError("WWaveOut::PlayBuffer   *** Can't write data");
        return 0;
    }
    return 1;
}

int WWaveOut::PlayBuffer(char* pData, DWORD nLength, DWORD nIndex)
{
    // Only the header is redirected: m_OwnedData still frees the ring's own storage, and
    // GetBufferData returns pData from here on.
    m_pHeaders[nIndex].lpData = pData;
    m_pHeaders[nIndex].dwBufferLength = nLength;
    return PlayBuffer(nIndex);
}

int WWaveOut::UnprepareBuffer(DWORD nIndex)
{
    return waveOutUnprepareHeader(m_hWaveOut, &m_pHeaders[nIndex], sizeof(WAVEHDR)) == MMSYSERR_NOERROR ? 1 : 0;
}

int WWaveOut::Reset()
{
    waveOutReset(m_hWaveOut);
    return 1;
}

int WWaveOut::Restart()
{
    waveOutRestart(m_hWaveOut);
    return 1;
}

int WWaveOut::Pause()
{
    waveOutPause(m_hWaveOut);
    return 1;
}

DWORD WWaveOut::GetPosition(int nKind)
{
    if (!m_hWaveOut || nKind < 0 || nKind > 3)
        return 0;
    MMTIME time{};
    time.wType = nKind == 3 ? TIME_BYTES : TIME_SAMPLES;
    if (waveOutGetPosition(m_hWaveOut, &time, sizeof(MMTIME)) != MMSYSERR_NOERROR || m_nSampleRate == 0)
        return 0;
    switch (nKind) {
    case 0: return time.u.sample;
    // The product needs 64 bits: at 44100 Hz, sample * 1000 passes 32 bits after about 97 seconds.
    // 66150 samples give 1500 ms here and 1 second in case 2.
    case 1: return static_cast<DWORD>(static_cast<std::uint64_t>(time.u.sample) * 1000 / m_nSampleRate);
    case 2: return time.u.sample / m_nSampleRate;
    default: return time.u.cb;
    }
}

int WWaveOut::SetVolume(int /*nValue*/) { return 0; }

void CALLBACK WWaveOut::DefaultCallback(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
