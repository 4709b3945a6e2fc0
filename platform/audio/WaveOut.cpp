/*
 * Plays PCM buffers through ALSA behind the Windows waveOut calls. waveOutOpen creates a device,
 * enters it in a registry and starts its writer thread; waveOutWrite only queues a header. The
 * writer, Run, feeds the queue to ALSA in pieces, moves each finished header to a pending list
 * with the frame count at which it ends, and marks it done and calls back once that frame has been
 * played. Pause, restart and reset share the device's mutex with the writer and wait until it is
 * outside ALSA. waveOutClose refuses while headers remain, so a caller stops early with
 * waveOutReset first.
 */
#include "platform/audio/WaveOut.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/CProfileStore.h"

// One open device: the ALSA stream, the queue of written buffers and the writer thread that plays
// them. ALSA is called only by the thread that has the device's "busy" right: the writer while it
// writes (without the lock, so it can block), any other caller while it holds the lock and the
// writer is not busy.
struct CWaveOutDevice {
    snd_pcm_t* pPcm = nullptr;
    WAVEFORMATEX format{};
    WAVEOUTPROC pfnCallback = nullptr;
    DWORD_PTR dwInstance = 0;
    // Used as the largest piece per write; this value stays only if ALSA does not report its own
    // period.
    snd_pcm_uframes_t periodFrames = 1024;

    std::mutex mutex;
    std::condition_variable changed;
    // The headers and their data belong to the caller and must stay valid until they are marked
    // WHDR_DONE.
    std::deque<WAVEHDR*> queue;                             // written, not yet fully passed to ALSA
    DWORD nFrontOffset = 0;                                 // bytes of queue.front() already passed
    std::deque<std::pair<WAVEHDR*, std::uint64_t>> pending; // passed, waiting to be heard
    // Set by the writer around a write made without the lock; nobody else may call ALSA on this
    // stream meanwhile.
    bool bBusy = false;
    bool bPaused = false;
    bool bHardwarePause = false;
    bool bQuit = false;
    // Counts from the opening or the last reset; the end marks in pending use the same scale.
    std::uint64_t nFramesWritten = 0;
    // Atomic because waveOutGetPosition reads it without taking the mutex.
    std::atomic<std::uint64_t> nFramesPlayed{0};
    std::thread writer;

    void Run();
    // The lock must be held on entry and is held again on return, but is released while waiting,
    // so other state may have changed by then.
    void WaitNotBusy(std::unique_lock<std::mutex>& lock)
    {
        changed.wait(lock, [this] { return !bBusy; });
    }
    // Call it without the device lock: a callback may well call waveOutWrite, which takes the same
    // non-recursive mutex. The header's address goes out as the first message parameter.
    void Notify(const std::vector<WAVEHDR*>& done)
    {
        if (!pfnCallback)
            return;
        for (WAVEHDR* pHdr : done)
            pfnCallback(this, WOM_DONE, dwInstance, reinterpret_cast<DWORD_PTR>(pHdr), 0);
    }
};

namespace {

// A tenth of a second, about 4410 frames at 44100 Hz.
constexpr unsigned kLatencyMicroseconds = 100000;

// ALSA prints its own complaints (an unknown device, say) on stderr; the callers get error codes.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

int OpenPcm(snd_pcm_t** ppPcm, int mode)
{
    static std::once_flag quiet;
    // The ALSA error handler is global to the process, so it is installed just once, before the
    // first open.
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsaErrors); });
    return snd_pcm_open(ppPcm, WaveOutDeviceName().c_str(), SND_PCM_STREAM_PLAYBACK, mode);
}

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Open devices by handle, so that a stale or foreign handle is refused instead of followed.
std::map<HWAVEOUT, std::shared_ptr<CWaveOutDevice>>& Registry()
{
    static std::map<HWAVEOUT, std::shared_ptr<CWaveOutDevice>> devices;
    return devices;
}

// The returned shared pointer keeps the device object alive after the registry lock is released,
// even if another thread closes the handle meanwhile.
std::shared_ptr<CWaveOutDevice> Find(HWAVEOUT hwo)
{
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(hwo);
    return it == Registry().end() ? nullptr : it->second;
}

std::mutex& OverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& DeviceNameOverride()
{
    static std::string name;
    return name;
}

// Both bits change in one atomic step, so a caller polling the flags never sees a header that is
// neither queued nor done. A failed exchange reloads flags and tries again; WHDR_PREPARED is kept.
void MarkDone(WAVEHDR* pHdr)
{
    DWORD flags = pHdr->dwFlags.load();
    while (!pHdr->dwFlags.compare_exchange_weak(flags, (flags & ~WHDR_INQUEUE) | WHDR_DONE)) {
    }
}

MMRESULT OpenError(int err)
{
    // ALSA returns negated errno values, hence the sign change.
    switch (-err) {
    case EBUSY:
    case EAGAIN: return MMSYSERR_ALLOCATED;
    case ENOMEM: return MMSYSERR_NOMEM;
    default: return MMSYSERR_NODRIVER;
    }
}

// The block size must agree with the sample layout: 4 bytes for 16-bit stereo, 1 for 8-bit mono.
// This also guarantees the nonzero nBlockAlign that Run divides by.
snd_pcm_format_t AlsaFormat(const WAVEFORMATEX& fmt)
{
    if (fmt.wFormatTag != WAVE_FORMAT_PCM || fmt.nChannels == 0 || fmt.nChannels > 8 || fmt.nSamplesPerSec < 1000 ||
        fmt.nSamplesPerSec > 384000)
        return SND_PCM_FORMAT_UNKNOWN;
    if (fmt.wBitsPerSample == 16 && fmt.nBlockAlign == 2 * fmt.nChannels)
        return SND_PCM_FORMAT_S16_LE;
    if (fmt.wBitsPerSample == 8 && fmt.nBlockAlign == fmt.nChannels)
        return SND_PCM_FORMAT_U8;
    return SND_PCM_FORMAT_UNKNOWN;
}

} // namespace

void CWaveOutDevice::Run()
{
    std::unique_lock lock(mutex);
    while (!bQuit) {
        // While paused the writer sleeps even with headers pending, so their completion waits for
        // the restart. Write, restart, reset and close each signal the condition, and the loop
        // tests everything again after waking.
        if (bPaused || (queue.empty() && pending.empty())) {
            changed.wait(lock);
            continue;
        }
        if (!queue.empty()) {
            WAVEHDR* pHdr = queue.front();
            const DWORD nBlock = format.nBlockAlign;
            // Only whole blocks are played: 1001 bytes with 4-byte blocks give 1000, and the odd
            // byte is dropped.
            const DWORD nTotal = pHdr->dwBufferLength / nBlock * nBlock;
            // The frames left in this buffer, capped at one period so that pause and reset need
            // not wait for a long buffer. With 10000 bytes, 4-byte blocks and 4096 bytes passed,
            // 1476 frames are left and a 1024-frame period limits the write to 1024.
            const snd_pcm_uframes_t nFrames = std::min<snd_pcm_uframes_t>((nTotal - std::min(nTotal, nFrontOffset)) /
                                                                              nBlock,
                                                                          periodFrames);
            snd_pcm_sframes_t nWritten = 0;
            if (nFrames > 0) {
                const char* pData = pHdr->lpData + nFrontOffset;
                bBusy = true;
                lock.unlock();
                nWritten = snd_pcm_writei(pPcm, pData, nFrames);
                // Recovery handles an underrun or a suspended stream, after which the same piece
                // is tried once more.
                if (nWritten < 0 && snd_pcm_recover(pPcm, static_cast<int>(nWritten), 1) == 0)
                    nWritten = snd_pcm_writei(pPcm, pData, nFrames);
                lock.lock();
                bBusy = false;
                changed.notify_all();
                if (queue.empty() || queue.front() != pHdr)
                    continue; // a reset took the buffer while ALSA had it
                // A stream ALSA refuses to play is skipped rather than retried forever.
                nWritten = nWritten < 0 ? static_cast<snd_pcm_sframes_t>(nFrames) : nWritten;
                // ALSA may take fewer frames than offered; the offset advances by what was taken
                // and the next round sends the rest.
                nFrontOffset += static_cast<DWORD>(nWritten) * nBlock;
                nFramesWritten += static_cast<std::uint64_t>(nWritten);
            }
            // A buffer shorter than one block has nTotal 0 and comes straight here, so it still
            // completes in its turn.
            if (nFrontOffset >= nTotal) {
                queue.pop_front();
                nFrontOffset = 0;
                pending.emplace_back(pHdr, nFramesWritten);
            }
        }
        // How far the listener is: what was written less what ALSA still holds.
        snd_pcm_sframes_t nDelay = 0;
        if (queue.empty() && snd_pcm_state(pPcm) == SND_PCM_STATE_PREPARED && nFramesWritten > 0)
            snd_pcm_start(pPcm); // less than the start threshold was written: play it anyway
        // If the delay can't be read, nothing counts as held, so the pending headers complete
        // instead of waiting forever.
        if (snd_pcm_delay(pPcm, &nDelay) < 0 || nDelay < 0)
            nDelay = 0;
        // Capping the delay keeps the unsigned subtraction from wrapping. With 4410 frames written
        // and 1000 held, 3410 are played: a header ending at 3000 is done, one ending at 4410
        // stays pending.
        const std::uint64_t nHeld = std::min<std::uint64_t>(static_cast<std::uint64_t>(nDelay), nFramesWritten);
        nFramesPlayed = nFramesWritten - nHeld;
        std::vector<WAVEHDR*> done;
        while (!pending.empty() && pending.front().second <= nFramesPlayed) {
            MarkDone(pending.front().first);
            done.push_back(pending.front().first);
            pending.pop_front();
        }
        if (!done.empty()) {
            lock.unlock();
            Notify(done);
            lock.lock();
        } else if (queue.empty() && !pending.empty()) {
            // Playback progress signals no condition variable, so with nothing left to write the
            // position is polled every 5 ms. While there is data, the blocking write paces the
            // loop.
            changed.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
}

// Finds the device by opening it for a moment. Non-blocking mode makes a busy device fail at once,
// and the answer is then 0.
UINT waveOutGetNumDevs()
{
    snd_pcm_t* pPcm = nullptr;
    if (OpenPcm(&pPcm, SND_PCM_NONBLOCK) < 0)
        return 0;
    snd_pcm_close(pPcm);
    return 1;
}

MMRESULT waveOutGetDevCapsA(UINT_PTR uDeviceID, WAVEOUTCAPSA* pwoc, UINT cbwoc)
{
    if (!pwoc || cbwoc < sizeof(WAVEOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    if (uDeviceID != 0 && uDeviceID != static_cast<UINT_PTR>(WAVE_MAPPER))
        return MMSYSERR_BADDEVICEID;
    // The zeroed structure supplies the terminator that strncpy leaves out when the name fills the
    // field.
    std::memset(pwoc, 0, sizeof(WAVEOUTCAPSA));
    const std::string name = WaveOutDeviceName();
    std::strncpy(pwoc->szPname, name.c_str(), sizeof(pwoc->szPname) - 1);
    pwoc->dwFormats = 0xFFFFF; // every classic rate, mono and stereo, 8 and 16 bits
    pwoc->wChannels = 2;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen)
{
    if (!phwo || !pwfx)
        return MMSYSERR_INVALPARAM;
    *phwo = nullptr;
    if (uDeviceID != 0 && uDeviceID != WAVE_MAPPER)
        return MMSYSERR_BADDEVICEID;
    // Isolates the callback type; window, thread and event callbacks are refused.
    const DWORD callbackKind = fdwOpen & 0x00070000;
    if (callbackKind != CALLBACK_FUNCTION && callbackKind != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    const snd_pcm_format_t alsaFormat = AlsaFormat(*pwfx);
    if (alsaFormat == SND_PCM_FORMAT_UNKNOWN)
        return WAVERR_BADFORMAT;

    auto device = std::make_shared<CWaveOutDevice>();
    device->format = *pwfx;
    device->dwInstance = dwInstance;
    if (callbackKind == CALLBACK_FUNCTION)
        device->pfnCallback = reinterpret_cast<WAVEOUTPROC>(dwCallback);

    // Mode 0 opens the stream for blocking writes, which the writer thread depends on.
    int err = OpenPcm(&device->pPcm, 0);
    if (err < 0)
        return OpenError(err);
    // The 1 permits ALSA to resample, so a rate the hardware lacks can still be opened.
    err = snd_pcm_set_params(device->pPcm, alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED, pwfx->nChannels,
                             pwfx->nSamplesPerSec, 1, kLatencyMicroseconds);
    if (err < 0) {
        snd_pcm_close(device->pPcm);
        return WAVERR_BADFORMAT;
    }
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_get_params(device->pPcm, &bufferFrames, &periodFrames) == 0 && periodFrames > 0)
        device->periodFrames = periodFrames;
    snd_pcm_hw_params_t* pHw = nullptr;
    snd_pcm_hw_params_alloca(&pHw);
    if (snd_pcm_hw_params_current(device->pPcm, pHw) == 0)
        device->bHardwarePause = snd_pcm_hw_params_can_pause(pHw) != 0;

    HWAVEOUT hwo = device.get();
    {
        // Registered before the writer starts and before WOM_OPEN, so the callback can already use
        // the handle.
        std::lock_guard lock(RegistryMutex());
        Registry()[hwo] = device;
    }
    device->writer = std::thread([raw = device.get()] { raw->Run(); });
    *phwo = hwo;
    if (device->pfnCallback)
        device->pfnCallback(hwo, WOM_OPEN, dwInstance, 0, 0);
    return MMSYSERR_NOERROR;
}

// Joins the writer, so it must not be called from a callback running on that thread.
MMRESULT waveOutClose(HWAVEOUT hwo)
{
    std::shared_ptr<CWaveOutDevice> device = Find(hwo);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        if (!device->queue.empty() || !device->pending.empty())
            return WAVERR_STILLPLAYING;
        device->bQuit = true;
    }
    {
        // Removing the handle before the join makes new calls on it fail with MMSYSERR_INVALHANDLE
        // while the device shuts down.
        std::lock_guard lock(RegistryMutex());
        Registry().erase(hwo);
    }
    device->changed.notify_all();
    // The writer may still be using the stream, so it must have ended before the stream is closed.
    if (device->writer.joinable())
        device->writer.join();
    snd_pcm_close(device->pPcm);
    device->pPcm = nullptr;
    if (device->pfnCallback)
        device->pfnCallback(hwo, WOM_CLOSE, device->dwInstance, 0, 0);
    return MMSYSERR_NOERROR;
}

// Preparing sets only a flag here, which waveOutWrite then requires.
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    if (!Find(hwo))
        return MMSYSERR_INVALHANDLE;
    if (!pwh || cbwh < sizeof(WAVEHDR) || !pwh->lpData)
        return MMSYSERR_INVALPARAM;
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    pwh->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    if (!Find(hwo))
        return MMSYSERR_INVALHANDLE;
    if (!pwh || cbwh < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    pwh->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    std::shared_ptr<CWaveOutDevice> device = Find(hwo);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!pwh || cbwh < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (!(pwh->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    {
        // WHDR_INQUEUE is set before the push and under the lock, so the writer can't finish the
        // header before it is marked as queued.
        std::lock_guard lock(device->mutex);
        DWORD flags = pwh->dwFlags.load();
        while (!pwh->dwFlags.compare_exchange_weak(flags, (flags & ~WHDR_DONE) | WHDR_INQUEUE)) {
        }
        device->queue.push_back(pwh);
    }
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT hwo)
{
    std::shared_ptr<CWaveOutDevice> device = Find(hwo);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::unique_lock lock(device->mutex);
    if (device->bPaused)
        return MMSYSERR_NOERROR;
    // Set before the wait, so the writer takes no further piece once its current write returns.
    device->bPaused = true;
    device->WaitNotBusy(lock);
    // Without hardware pause, ALSA plays out what it already holds and only the feeding stops.
    if (device->bHardwarePause && snd_pcm_state(device->pPcm) == SND_PCM_STATE_RUNNING)
        snd_pcm_pause(device->pPcm, 1);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT hwo)
{
    std::shared_ptr<CWaveOutDevice> device = Find(hwo);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::unique_lock lock(device->mutex);
        if (!device->bPaused)
            return MMSYSERR_NOERROR;
        device->WaitNotBusy(lock);
        // The stream is in this state only if the hardware pause was used; otherwise clearing
        // bPaused is enough to resume.
        if (snd_pcm_state(device->pPcm) == SND_PCM_STATE_PAUSED)
            snd_pcm_pause(device->pPcm, 0);
        device->bPaused = false;
    }
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT hwo)
{
    std::shared_ptr<CWaveOutDevice> device = Find(hwo);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::vector<WAVEHDR*> done;
    {
        std::unique_lock lock(device->mutex);
        device->WaitNotBusy(lock);
        // Dropping discards the sound ALSA still holds and leaves the stream stopped; it must be
        // prepared again before the next write.
        snd_pcm_drop(device->pPcm);
        snd_pcm_prepare(device->pPcm);
        // Pending headers were written before the queued ones, so taking them first returns all
        // headers in writing order.
        for (auto& [pHdr, end] : device->pending)
            done.push_back(pHdr);
        done.insert(done.end(), device->queue.begin(), device->queue.end());
        device->pending.clear();
        device->queue.clear();
        device->nFrontOffset = 0;
        // The counters restart together with the emptied lists, since the end marks are measured
        // on them.
        device->nFramesWritten = 0;
        device->nFramesPlayed = 0;
        device->bPaused = false;
        for (WAVEHDR* pHdr : done)
            MarkDone(pHdr);
    }
    device->changed.notify_all();
    // These callbacks run on the thread that called the reset, after the lock is released.
    device->Notify(done);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT hwo, MMTIME* pmmt, UINT cbmmt)
{
    std::shared_ptr<CWaveOutDevice> device = Find(hwo);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!pmmt || cbmmt < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    // The position is what has been heard, not what has been written.
    const std::uint64_t nFrames = device->nFramesPlayed.load();
    switch (pmmt->wType) {
    case TIME_SAMPLES: pmmt->u.sample = static_cast<DWORD>(nFrames); break;
    // Multiplied before dividing, in 64 bits: 22050 frames at 44100 Hz give 500 ms.
    case TIME_MS: pmmt->u.ms = static_cast<DWORD>(nFrames * 1000 / device->format.nSamplesPerSec); break;
    default:
        // Any other unit is answered in bytes, and wType is changed to tell the caller so.
        pmmt->wType = TIME_BYTES;
        pmmt->u.cb = static_cast<DWORD>(nFrames * device->format.nBlockAlign);
        break;
    }
    return MMSYSERR_NOERROR;
}

// The override wins over the profile entry, and an empty entry falls back to "default". The inner
// block releases the lock before the profile store is read.
std::string WaveOutDeviceName()
{
    {
        std::lock_guard lock(OverrideMutex());
        if (!DeviceNameOverride().empty())
            return DeviceNameOverride();
    }
    const CString name = AfxGetProfileStore().GetProfileString("Setup", "AudioDevice", "default");
    return name.IsEmpty() ? std::string("default") : std::string(static_cast<LPCTSTR>(name));
}

// Null or an empty name removes the override. Devices already open keep their stream, as the name
// is read only when one is opened or described.
void WaveOutSetDeviceNameOverride(const char* pszName)
{
    std::lock_guard lock(OverrideMutex());
    DeviceNameOverride() = pszName ? pszName : "";
}
