#pragma once

/// Plays 16-bit PCM through the wave-out device from a fixed ring of buffers: owns the ring, opens
/// and closes the device, queues one buffer at a time and reports each buffer's state. Decodes
/// nothing and runs no thread of its own; its one user serialises the calls (only IsBufferDone and
/// GetBufferCount may be called beside the others).

#include <memory>
#include <vector>

#include "music/WError.h"
#include "platform/audio/WaveOut.h"

class WWaveOut : public WError {
public:
    WWaveOut();
    ~WWaveOut();

    /// Builds the ring of nBufferCount buffers, each of nBufferMs milliseconds of sound plus one
    /// second; 0 with an error text when a ring exists or memory runs out (then no ring is left).
    int Initialize(WORD wFormatTag, WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample, DWORD nBufferCount,
                   DWORD nBufferMs);
    /// Releases the ring; 1, also without one.
    int Uninitialize();
    /// Lists the wave-out devices; 0 with an error text when there is none.
    int GetInfo();
    /// Opens the device for the ring's format; the callback (or DefaultCallback) gets WOM_DONE.
    int OpenAudioOutput(UINT uDeviceID, WAVEOUTPROC pfnCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
    /// Closes the device; 0 with an error text when the device refuses (also when none is open).
    int Close();
    /// Clears the flags of buffer nIndex, prepares and queues it with its data and length.
    int PlayBuffer(DWORD nIndex);
    /// Sets the data and length of buffer nIndex first. The data must outlive the playing; the
    /// ring's own buffer stays owned by the writer.
    int PlayBuffer(char* pData, DWORD nLength, DWORD nIndex);
    /// 1 when the device unprepared buffer nIndex.
    int UnprepareBuffer(DWORD nIndex);
    /// Each 1 whatever the device answers.
    int Reset();
    int Restart();
    int Pause();
    /// Played amount since the device was opened: nKind 0 samples, 1 milliseconds, 2 whole
    /// seconds, 3 bytes; 0 for another kind or when no device is open.
    DWORD GetPosition(int nKind);
    /// Does nothing and returns 0.
    int SetVolume(int nValue);
    static void CALLBACK DefaultCallback(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                         DWORD_PTR dwParam2);

    /// Ring accessors; nIndex must be below GetBufferCount.
    char* GetBufferData(DWORD nIndex) const { return m_pHeaders[nIndex].lpData; }
    void SetBufferLength(DWORD nIndex, DWORD nLength) { m_pHeaders[nIndex].dwBufferLength = nLength; }
    int IsBufferDone(DWORD nIndex) const { return (m_pHeaders[nIndex].dwFlags & WHDR_DONE) ? 1 : 0; }
    DWORD GetBufferCount() const { return m_nBufferCount; }
    void MarkBufferDone(DWORD nIndex) { m_pHeaders[nIndex].dwFlags |= WHDR_DONE; }
    /// Bytes of storage of each buffer of the ring.
    DWORD GetBufferSize() const { return m_nBufferSize; }
    const WAVEFORMATEX& GetFormat() const { return m_Format; }
    bool IsOpen() const { return m_hWaveOut != nullptr; }
    bool HasRing() const { return m_pHeaders != nullptr; }

    /// Test hook: the allocation of data buffer nIndex fails (-1 for none).
    void SetFailAllocationAt(int nIndex) { m_nFailAllocationAt = nIndex; }

private:
    WAVEHDR* m_pHeaders = nullptr;
    std::vector<std::unique_ptr<char[]>> m_OwnedData; // the ring's buffers, whatever lpData points to
    WAVEFORMATEX m_Format{};
    DWORD m_nBufferCount = 0;
    DWORD m_nBufferMs = 0;
    DWORD m_nSampleRate = 0;
    HWAVEOUT m_hWaveOut = nullptr;
    WAVEOUTCAPSA* m_pDeviceCaps = nullptr;
    DWORD m_nDeviceCount = 0;
    DWORD m_nBufferSize = 0;
    int m_nFailAllocationAt = -1;
};
