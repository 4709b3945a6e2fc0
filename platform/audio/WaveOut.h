#pragma once

/// The wave-out device calls over ALSA: open with a callback, prepare, write, unprepare, reset,
/// pause, restart, close and position. Written buffers are played in order by a writer thread of
/// the device, which marks each one done once ALSA has played it and reports it through the
/// callback (WOM_DONE); a reset hands every queued buffer back at once, marked done.
/// Reproduced: PCM formats of 8 or 16 bits, CALLBACK_FUNCTION and CALLBACK_NULL, one device (the
/// ALSA device named by the setting "Setup"/"AudioDevice", "default" when unset). Left out:
/// looping, volume, pitch and playback rate, callbacks to windows, threads or events.

#include <atomic>
#include <string>

#include "platform/core/WinTypes.h"

struct CWaveOutDevice;
using HWAVEOUT = CWaveOutDevice*;
using LPHWAVEOUT = HWAVEOUT*;
using MMRESULT = UINT;

#ifndef CALLBACK
#define CALLBACK
#endif

/// The device callback: device, message (WOM_OPEN, WOM_DONE, WOM_CLOSE), the instance value given
/// to waveOutOpen, and for WOM_DONE the finished WAVEHDR as the first parameter.
using WAVEOUTPROC = void (*)(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR dwParam2);

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

/// One buffer record. `dwFlags` is atomic because the device's writer thread sets WHDR_DONE while
/// the owner may test it without a lock.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    std::atomic<DWORD> dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

struct WAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
    } u;
};

constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);
constexpr WORD WAVE_FORMAT_PCM = 1;

constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr MMRESULT WAVERR_SYNC = 35;

constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;

/// 1 when the configured ALSA device can be opened for playback, else 0.
UINT waveOutGetNumDevs();
/// Fills the capabilities of device 0 (the configured ALSA device).
MMRESULT waveOutGetDevCapsA(UINT_PTR uDeviceID, WAVEOUTCAPSA* pwoc, UINT cbwoc);
/// Opens the configured device (id WAVE_MAPPER or 0) for the format; CALLBACK_FUNCTION makes
/// dwCallback a WAVEOUTPROC called with WOM_OPEN, WOM_DONE and WOM_CLOSE.
MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen);
/// Closes the device; WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT hwo);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
/// Queues a prepared buffer behind the ones already queued.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
MMRESULT waveOutPause(HWAVEOUT hwo);
MMRESULT waveOutRestart(HWAVEOUT hwo);
/// Stops at once, hands back every queued buffer marked done (each with WOM_DONE, on the calling
/// thread) and sets the position to 0.
MMRESULT waveOutReset(HWAVEOUT hwo);
/// The amount played since the device was opened or reset, in TIME_SAMPLES, TIME_BYTES or TIME_MS;
/// another requested type is answered in TIME_BYTES with wType changed.
MMRESULT waveOutGetPosition(HWAVEOUT hwo, MMTIME* pmmt, UINT cbmmt);

/// The ALSA device name that waveOutOpen uses: the override when one is set, else the setting
/// "Setup"/"AudioDevice" of the profile store, else "default".
std::string WaveOutDeviceName();
/// Sets (non-empty) or clears (empty or null) a process-wide override of the device name, so that
/// tests can play into ALSA's "null" device or its "file" plugin.
void WaveOutSetDeviceNameOverride(const char* pszName);
