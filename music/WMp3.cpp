// The player's lifecycle and its playback thread.

#include "music/WMp3.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "music/WFile.h"
#include "music/WWaveOut.h"
#include "platform/sys/WinThreads.h"

// A failed allocation of the wave-out writer leaves a null pointer instead of throwing, hence the
// tests of m_pWaveOut elsewhere. The input buffer holds 40 frames of 5760 bytes, 230400 bytes.
WMp3::WMp3() : m_pWaveOut(new (std::nothrow) WWaveOut), m_InputBuffer(new BYTE[kInputBufferSize]()) {}

WMp3::~WMp3()
{
    // The playback thread ends before anything it reads goes away.
    if (m_hThread) {
        Stop();
        Uninitialize();
    }
    // The event can exist without a thread, when Initialize failed after creating it.
    if (m_hEvent)
        CloseHandle(m_hEvent);
    m_pWaveOut.reset();
    // The decoder's handle must be released while the library is still loaded.
    m_DecoderLibrary.ExitMP3(&m_DecoderState);
    m_DecoderLibrary.Unload();
    m_pFile.reset();
}

void CALLBACK WMp3::WaveOutCallback(HWAVEOUT /*hwo*/, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR /*dwParam1*/,
                                    DWORD_PTR /*dwParam2*/)
{
    // Only wakes the playback thread. Stop holds m_Lock while it resets the device, so waiting for
    // that lock here could deadlock.
    if (uMsg == WOM_DONE && dwInstance)
        ::SetEvent(reinterpret_cast<WMp3*>(dwInstance)->m_hEvent);
}

int WMp3::Initialize(int nBufferMs)
{
    if (m_hThread) {
        SetError("WMp3::Initialize   *** Can't initalize twice. Call uninitialize first");
        return 0;
    }
    if (!m_pFile) {
        SetError("WMp3::Initialize   *** mp3 file isn't open");
        return 0;
    }
    if (nBufferMs < 200 || nBufferMs > 2000) {
        SetError("WMp3::Initialize   *** wave buffer length need to be 200 < bufferlength < 2000");
        return 0;
    }
    // An auto-reset event, initially unsignalled: several signals before the thread wakes merge
    // into one, which is why ServeBuffers scans the whole ring on each wake.
    if (!m_hEvent)
        m_hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_hEvent) {
        SetError("WMp3::Initialize   *** Can't create event");
        return 0;
    }
    // The ring has one 200 ms buffer more than the requested length fills: 1000 ms gives 6
    // buffers, 200 ms gives 2.
    if (!m_pWaveOut ||
        !m_pWaveOut->Initialize(WAVE_FORMAT_PCM, static_cast<WORD>(m_nChannels), static_cast<DWORD>(m_nSamplingRate),
                                16, static_cast<DWORD>(nBufferMs / 200 + 1), 200)) {
        SetError("WMp3::Initialize   *** Can't initialize wave out");
        return 0;
    }
    // Rounded down so that the frames fit into 200 ms: 44100 Hz with 1152 samples a frame gives 7
    // frames, about 183 ms. The samples per frame must not be 0.
    m_nFramesPerBuffer = static_cast<int>(static_cast<unsigned>(m_nSamplingRate) * 200u /
                                          static_cast<unsigned>(m_nSamplesPerFrame) / 1000u);
    // Cleared before the thread starts; a 1 left by Uninitialize would end the new thread at its
    // first wake.
    m_bEndThread = 0;
    DWORD nThreadId = 0;
    m_hThread = CreateThread(nullptr, 0, &WMp3::PlaybackThread, this, 0, &nThreadId);
    if (!m_hThread) {
        SetError("WMp3::Initialize   *** Can't create thread");
        return 0;
    }
    return 1;
}

int WMp3::Play()
{
    if (m_bPlaying)
        return 0;
    CSingleLock lock(&m_Lock, TRUE);
    if (!m_pWaveOut || !m_pWaveOut->HasRing() || !m_hThread) {
        SetError("WMp3::Play()   *** Can't open wave out");
        return 0;
    }
    m_bPaused = 0;
    m_DecoderLibrary.InitMP3(&m_DecoderState);
    // With every buffer marked done, the thread's first pass finds the whole ring free and fills
    // it.
    for (DWORD i = 0; i < m_pWaveOut->GetBufferCount(); ++i)
        m_pWaveOut->MarkBufferDone(i);
    // Set before the event is signalled, because ServeBuffers skips every buffer while this is 0.
    m_bPlaying = 1;
    if (m_pWaveOut->OpenAudioOutput(WAVE_MAPPER, &WMp3::WaveOutCallback, reinterpret_cast<DWORD_PTR>(this),
                                    CALLBACK_FUNCTION)) {
        ::SetEvent(m_hEvent);
        return 1;
    }
    SetError("WMp3::Play()   *** Can't open wave out");
    m_bPlaying = 0;
    return 0;
}

int WMp3::Stop()
{
    CSingleLock lock(&m_Lock, TRUE);
    // Cleared under the lock that ServeBuffers takes before it tests the flag, so no buffer is
    // queued once the reset has begun.
    m_bPlaying = 0;
    m_bPaused = 0;
    if (m_pWaveOut) {
        // The order matters: the wave API refuses to close a device with buffers still queued, so
        // they are reset and unprepared first.
        m_pWaveOut->Reset();
        if (m_pWaveOut->HasRing())
            for (DWORD i = 0; i < m_pWaveOut->GetBufferCount(); ++i)
                if (m_pWaveOut->IsBufferDone(i))
                    m_pWaveOut->UnprepareBuffer(i);
        m_pWaveOut->Close();
    }
    m_DecoderLibrary.ExitMP3(&m_DecoderState);
    // Rewound inside the lock, so that a Stop at the end of the music on the playback thread and a
    // seek on the caller's thread never write the position at once.
    m_nReadPosition = m_nFirstFrameOffset;
    m_nSeekSeconds = 0;
    return 1;
}

int WMp3::Pause()
{
    CSingleLock lock(&m_Lock, TRUE);
    if (m_pWaveOut)
        m_pWaveOut->Pause();
    // m_bPlaying is left alone, so IsPlaying still gives 1 during a pause.
    m_bPaused = 1;
    return 1;
}

int WMp3::Resume()
{
    CSingleLock lock(&m_Lock, TRUE);
    if (m_pWaveOut)
        m_pWaveOut->Restart();
    m_bPaused = 0;
    return 1;
}

int WMp3::Uninitialize()
{
    if (m_bPlaying)
        Stop();
    // The thread is waited for, so that neither the ring nor the event goes while it runs.
    m_bEndThread = 1;
    if (m_hThread) {
        ::SetEvent(m_hEvent);
        // Waits without holding m_Lock, since the thread may need it to finish its pass. For the
        // same reason this must not be called on the playback thread, which would wait for itself.
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    if (m_pWaveOut)
        m_pWaveOut->Uninitialize();
    if (m_hEvent) {
        CloseHandle(m_hEvent);
        m_hEvent = nullptr;
    }
    CSingleLock lock(&m_Lock, TRUE);
    // With the file gone, Initialize fails until another file is opened.
    m_pFile.reset();
    return 1;
}

DWORD WINAPI WMp3::PlaybackThread(LPVOID pParam)
{
    WMp3* pPlayer = static_cast<WMp3*>(pParam);
    for (;;) {
        WaitForSingleObject(pPlayer->m_hEvent, INFINITE);
        // Tested right after waking, before any buffer is touched.
        if (pPlayer->m_bEndThread)
            return 0;
        pPlayer->ServeBuffers();
    }
}

void WMp3::ServeBuffers()
{
    WWaveOut& waveOut = *m_pWaveOut;
    for (DWORD i = 0; i < waveOut.GetBufferCount(); ++i) {
        if (!waveOut.IsBufferDone(i))
            continue;
        // Taken anew for each buffer, so that Stop or Pause on another thread can get in between
        // two of them; the playing flag is therefore tested again each time.
        CSingleLock lock(&m_Lock, TRUE);
        if (!m_bPlaying)
            continue;
        waveOut.UnprepareBuffer(i);
        if (DecodeToBuffer(m_nFramesPerBuffer, i)) {
            waveOut.PlayBuffer(i);
            continue;
        }
        // No more frames: the music ends once every queued buffer has sounded.
        bool bAllDone = true;
        for (DWORD j = 0; j < waveOut.GetBufferCount(); ++j)
            bAllDone = bAllDone && waveOut.IsBufferDone(j);
        // While another buffer is still queued nothing more happens here; its completion wakes the
        // thread and this check runs again.
        if (bAllDone) {
            m_bPlaying = 0;
            // Stop takes m_Lock a second time on this thread, which works only because a critical
            // section is recursive.
            Stop();
        }
    }
}

int WMp3::DecodeToBuffer(int nFrames, DWORD nIndex)
{
    BYTE* pTarget = reinterpret_cast<BYTE*>(m_pWaveOut->GetBufferData(nIndex));
    const DWORD nCapacity = m_pWaveOut->GetBufferSize();
    DWORD nProduced = 0;
    // More frames than this would not fit into m_InputBuffer.
    int nRemaining = std::min(nFrames, kMaxFramesPerRead);
    bool bAnyFrame = false;
    BYTE chunk[kDecodeChunk];
    auto append = [&](int nDone) {
        // Output beyond the buffer (a stream that changes format midway) is dropped, never written.
        const DWORD nTake = std::min<DWORD>(static_cast<DWORD>(nDone), nCapacity - nProduced);
        std::memcpy(pTarget + nProduced, chunk, nTake);
        nProduced += nTake;
    };
    while (nRemaining > 0) {
        int nRead = nRemaining;
        int nBytes = 0;
        const int bOk = ReadFrames(m_nReadPosition, m_InputBuffer.get(), &nRead, &nBytes);
        if (nRead == 0) {
            if (!bOk)
                break;
            int nNext = 0;
            // The read succeeded but found no header at this position, so the search skips ahead
            // to the next frame. It must move strictly forward, or the loop would never end.
            if (FindNextFrame(m_nReadPosition, &nNext) && nNext > m_nReadPosition) {
                m_nReadPosition = nNext;
                continue;
            }
            break;
        }
        bAnyFrame = true;
        // Advanced before decoding, so that frames the decoder rejects are not read again.
        m_nReadPosition += nBytes;
        int nDone = 0;
        // The first call hands over the whole batch, and the calls in the loop drain it in pieces
        // of at most 8192 bytes: 7 stereo frames of 1152 samples make 32256 bytes, at least four
        // pieces.
        int nResult = m_DecoderLibrary.DecodeMP3(&m_DecoderState, m_InputBuffer.get(), nBytes, chunk, kDecodeChunk,
                                                 &nDone);
        int nEmpty = 0;
        while (nResult != WDecoderLibrary::kDecodeNeedMore) {
            if (nResult == WDecoderLibrary::kDecodeError) {
                // A fresh decoder state drops the rest of this batch, and the outer loop goes on
                // with the next frames.
                m_DecoderLibrary.InitMP3(&m_DecoderState);
                break;
            }
            append(nDone);
            // Two empty answers in a row (a format notice, then nothing): the decoder wants input.
            nEmpty = nDone == 0 ? nEmpty + 1 : 0;
            if (nEmpty >= 2)
                break;
            nResult = m_DecoderLibrary.DecodeMP3(&m_DecoderState, nullptr, 0, chunk, kDecodeChunk, &nDone);
        }
        // Counts frames read, not bytes produced, so a batch that decodes to nothing still uses up
        // the quota.
        nRemaining -= nRead;
        // The file ended or a read failed after some frames; those already decoded are still
        // played.
        if (!bOk)
            break;
    }
    if (!bAnyFrame)
        return 0;
    // The length is what was really produced, so a short last buffer does not replay old sound. It
    // can be 0 and the result still 1, as frames were read.
    m_pWaveOut->SetBufferLength(nIndex, nProduced);
    return 1;
}
