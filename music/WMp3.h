#pragma once

/// The background-music player: reads whole MPEG audio frames from one file, decodes them through
/// the decoder library loaded at run time and feeds the 16-bit PCM to the wave-out writer through a
/// ring of buffers that a playback thread of its own refills. Also reads ID3 tags, seeks and
/// reports the play position and the stream parameters. Operations return 1 for success and 0 for
/// failure with an error text (WError); nothing throws.

#include <atomic>
#include <cstdint>
#include <memory>

#include "music/WDecoderLibrary.h"
#include "music/WError.h"
#include "platform/core/WinTypes.h"
#include "platform/audio/WaveOut.h"
#include "platform/sys/CSyncObjects.h"

class WFile;
class WWaveOut;

/// The unsigned 32-bit big-endian number in four bytes.
DWORD ReadBigEndian32(const BYTE* pBytes);

class WMp3 : public WError {
public:
    /// The fields of the frame header decoded last.
    struct MpegFrameHeader {
        int nChannels;
        int nLsf;
        int nMpeg25;
        int nLayer;
        int nCrc;
        int nSamplingIndex;
        int nBitrateIndex;
        int nPadding;
        int nPrivate;
        int nMode;
        int nModeExtension;
        int nCopyright;
        int nOriginal;
        int nEmphasis;
        int nFrameLength;
    };

    /// The Xing header of the first frame; a field whose flag is absent keeps its previous value.
    struct XingHeader {
        DWORD dwFlags;
        int nFrameCount;
        int nByteCount;
        int nQuality;
        BYTE toc[100];
    };

    static constexpr int kMaxFramesPerRead = 40;
    static constexpr int kMaxFrameBytes = 5760;
    static constexpr int kInputBufferSize = kMaxFramesPerRead * kMaxFrameBytes;
    static constexpr int kDecodeChunk = 8192;

    WMp3();
    ~WMp3();
    WMp3(const WMp3&) = delete;
    WMp3& operator=(const WMp3&) = delete;

    // Stream reader.
    /// Loads the decoder library ("Can't load mpglib.dll" or "Unable to get MPGLIB interfaces").
    int LoadMpglib(const char* pszLibrary = WDecoderLibrary::kDefaultName);
    /// Opens the file, finds its first confirmed frame and computes the stream parameters.
    int OpenMp3File(const char* pszFileName);
    /// Decodes four header bytes into the MpegFrameHeader; 0 when they are no valid header.
    int ParseFrameHeader(const BYTE* pHeader);
    static int IsValidHeader(DWORD dwHeader);
    static int IsValidHeaderBytes(const BYTE* pHeader);
    int FindFirstFrame(int* pnOffset);
    /// The next confirmed frame at or after nStart whose successor matches the first frame.
    int FindNextFrame(int nStart, int* pnOffset);
    /// Reads up to *pnFrames (at most 40) whole frames at nOffset into pDest (room for
    /// kInputBufferSize bytes); *pnFrames and *pnBytes tell what was read. 0 at the end of the
    /// file or on a failed read, 1 otherwise (with no frame when nOffset holds no header).
    int ReadFrames(int nOffset, BYTE* pDest, int* pnFrames, int* pnBytes);
    /// 1 when the frame at nOffset holds a complete Xing header, its fields then stored.
    int ReadXingHeader(int nOffset);
    /// Bit 0: the file ends with an ID3v1 tag; bit 1: it begins with an ID3v2 tag.
    int GetTagPresence();

    // ID3 tags.
    /// nKind 1 reads the ID3v1 tag, 2 the ID3v2 tag.
    int LoadID3(int nKind);
    /// A new heap copy (delete[]) of the content of frame pszId of the ID3v2 tag, NUL-terminated, or
    /// null with length 0.
    char* FindID3v2Frame(const char* pszId, int* pnLength);
    int ParseID3v2FrameHeader(const BYTE* pHeader, const char* pszId);
    static int StripTextPrefix(char* pContent, int nLength);
    static int RemoveUnsynchronisation(BYTE* pContent, int nLength);
    static int IsAllZero(const BYTE* pBytes, int nCount);
    int TagNotImplemented(int nValue);
    int SetArtist(const char* pszText);
    int SetAlbum(const char* pszText);
    int SetTitle(const char* pszText);
    int SetComment(const char* pszText);
    int SetGenre(const char* pszText);
    int SetYear(const char* pszText);
    int SetTrack(const char* pszText);
    const char* GetArtist() const { return m_pszArtist.get(); }
    const char* GetAlbum() const { return m_pszAlbum.get(); }
    const char* GetTitle() const { return m_pszTitle.get(); }
    const char* GetComment() const { return m_pszComment.get(); }
    const char* GetGenre() const { return m_pszGenre.get(); }
    const char* GetYear() const { return m_pszYear.get(); }
    const char* GetTrack() const { return m_pszTrack.get(); }

    // Seeking and play position.
    /// Stops and sets the read position for nSeconds (clamped to 0..length); always 1.
    int Seek(int nSeconds);
    int PlayFrom(int nSeconds);
    /// The byte position of nSeconds from the Xing table.
    int GetTocSeekPoint(int nSeconds) const;
    /// The play position in whole seconds.
    int GetPosition();
    /// 4 paused, 1 playing, 2 stopped.
    int GetStatus() const;
    int GetLength() const { return m_nLengthSeconds; }
    int GetBitrate() const { return m_nBitrate; }
    /// Bit rate in kbit/s of the header decoded last.
    int GetCurrentBitrate();
    int GetSamplingRate() const { return m_nSamplingRate; }
    int GetFirstFrameOffset() const { return m_nFirstFrameOffset; }
    const char* GetMpegVersion() const { return m_szVersion; }
    const char* GetLayer() const { return m_szLayer; }
    const char* GetChannelMode() const { return m_szChannelMode; }
    const char* GetEmphasis() const { return m_szEmphasis; }

    // Player.
    /// Builds the ring (nBufferMs 200..2000), the event and the waiting playback thread.
    int Initialize(int nBufferMs);
    /// Starts playing from the read position; 0 when already playing or the device fails.
    int Play();
    /// Stops, closes the device, releases the decoder's stream state and rewinds; always 1.
    int Stop();
    int IsPlaying() const { return m_bPlaying; }
    int Pause();
    int Resume();
    /// Ends the thread (waiting for it), releases the ring and the event, closes the file.
    int Uninitialize();
    static void CALLBACK WaveOutCallback(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                         DWORD_PTR dwParam2);
    /// Fills buffer nIndex with up to nFrames frames of sound; 0 when no frame could be read.
    int DecodeToBuffer(int nFrames, DWORD nIndex);

    // Stream fields, for tests and tools.
    int GetReadPosition();
    int GetAudioEnd() const { return m_nAudioEnd; }
    int GetAudioBytes() const { return m_nAudioBytes; }
    int GetChannels() const { return m_nChannels; }
    int GetFrameCount() const { return m_nFrameCount; }
    int GetSamplesPerFrame() const { return m_nSamplesPerFrame; }
    int GetFramesPerBuffer() const { return m_nFramesPerBuffer; }
    int GetBytesPerFrame() const { return m_nBytesPerFrame; }
    int IsVbr() const { return m_bVbr; }
    const MpegFrameHeader& GetFrameHeader() const { return m_FrameHeader; }
    const XingHeader& GetXingHeader() const { return m_Xing; }
    void* GetDecoderModule() const { return m_DecoderLibrary.GetModule(); }
    WWaveOut* GetWaveOut() const { return m_pWaveOut.get(); }

    /// Test hook: sets the stream fields that seeking uses, as opening a file would.
    void SetStreamForSeek(int nLengthSeconds, int nSamplingRate, int nSamplesPerFrame, int nBytesPerFrame,
                          int nAudioEnd, int nAudioBytes, int nFirstFrameOffset, int bVbr, const XingHeader* pXing);

private:
    static DWORD WINAPI PlaybackThread(LPVOID pParam);
    void ServeBuffers();
    int ReadAt(int nOffset, void* pBuffer, DWORD nBytes, DWORD* pnRead);
    int SearchFrame(int nStart, bool bFirst, int* pnOffset);
    void SetText(std::unique_ptr<char[]>& field, const char* pszText);
    int LoadID3v1();
    int LoadID3v2();

    std::unique_ptr<WFile> m_pFile;
    std::unique_ptr<WWaveOut> m_pWaveOut;
    WDecoderState m_DecoderState;

    int m_nFirstFrameOffset = 0;
    int m_nReadPosition = 0;
    int m_nAudioEnd = 0;
    int m_nAudioBytes = 0;
    int m_nChannels = 0;
    int m_nSamplingRate = 0;
    int m_nBitrate = 0;
    int m_nFrameCount = 0;
    char m_szVersion[64] = {};
    char m_szChannelMode[40] = {};
    char m_szEmphasis[40] = {};
    char m_szLayer[40] = {};
    int m_bVbr = 0;
    int m_nLengthSeconds = 0;
    int m_nSamplesPerFrame = 0;
    int m_nFramesPerBuffer = 0;
    int m_nBytesPerFrame = 0;
    int m_nFirstChannels = 0;
    int m_nFirstLsf = 0;
    int m_nFirstMpeg25 = 0;
    int m_nFirstSamplingIndex = 0;
    MpegFrameHeader m_FrameHeader{};
    XingHeader m_Xing{};

    HANDLE m_hThread = nullptr; // written only by the caller's thread; the thread never clears it
    HANDLE m_hEvent = nullptr;
    std::atomic<int> m_bEndThread{0};
    std::unique_ptr<BYTE[]> m_InputBuffer;
    CCriticalSection m_Lock;
    std::atomic<int> m_nSeekSeconds{0};
    std::atomic<int> m_bPlaying{0};
    std::atomic<int> m_bPaused{0};

    std::unique_ptr<char[]> m_pszArtist;
    std::unique_ptr<char[]> m_pszAlbum;
    std::unique_ptr<char[]> m_pszTitle;
    std::unique_ptr<char[]> m_pszComment;
    std::unique_ptr<char[]> m_pszGenre;
    std::unique_ptr<char[]> m_pszYear;
    std::unique_ptr<char[]> m_pszTrack;
    BYTE m_ID3v2Header[10] = {};
    int m_bID3v2Extended = 0;
    int m_nID3v2Size = 0;
    int m_nFrameSize = 0;
    int m_bFrameUnsync = 0;

    WDecoderLibrary m_DecoderLibrary;
};
