// Seeking, the play position, the status and the stream parameters of the player.

#include <cmath>
#include <cstring>

#include "music/MpegAudioTables.h"
#include "music/WMp3.h"
#include "music/WWaveOut.h"

// Clamps the time to the stream, stops playback and stores a new read position without starting to
// play; PlayFrom adds that step.
int WMp3::Seek(int nSeconds)
{
    const int L = m_nLengthSeconds;
    int t = nSeconds;
    if (t > L)
        t = L;
    if (t < 0)
        t = 0;
    // The position and the seek time are stored after this call, so nothing Stop() does can
    // overwrite them.
    Stop();

    CSingleLock lock(&m_Lock, TRUE);
    long long nPosition = m_nFirstFrameOffset;
    if (L <= 0) {
        // A stream shorter than a second has nowhere to seek to but its start.
    } else if (m_bVbr && (m_Xing.dwFlags & 4)) {
        nPosition = GetTocSeekPoint(t);
    } else {
        const double R = m_nSamplingRate;
        const double S = m_nSamplesPerFrame;
        const double B = m_nBytesPerFrame;
        const double E = m_nAudioEnd;
        // The integer division splits the stream at its middle: with L = 200, t = 99 gives 4 and
        // takes this branch, while t = 100 gives 5 and takes the other.
        if (static_cast<long long>(t) * 10 / L < 5) {
            // Near the start the estimate is measured back from the end of the audio.
            const float f = static_cast<float>(static_cast<double>(L - t) * R / S);
            nPosition = static_cast<long long>(std::trunc(E - B * f - B));
        } else {
            const float f = static_cast<float>(static_cast<double>(t) * R / S);
            nPosition = static_cast<long long>(std::trunc(B * f));
        }
    }
    // A position before the file is held at the first frame, where playing can start.
    if (nPosition < 0)
        nPosition = m_nFirstFrameOffset;
    m_nReadPosition = static_cast<int>(nPosition);
    m_nSeekSeconds = t;
    return 1;
}

int WMp3::PlayFrom(int nSeconds)
{
    if (!Seek(nSeconds))
        return 0;
    return Play();
}

// Interpolates in the Xing table of 100 entries, each a fraction of the audio in 256ths. For L =
// 200 and 101 seconds, p is 50.5; entries of 128 and 130 at 50 and 51 give x = 129, which is
// 129/256 of m_nAudioBytes.
int WMp3::GetTocSeekPoint(int nSeconds) const
{
    const int L = m_nLengthSeconds;
    if (L <= 0)
        return 0;
    float p = static_cast<float>(static_cast<double>(nSeconds) * 100.0 / L);
    if (p < 0.0f)
        p = 0.0f;
    if (p > 100.0f)
        p = 100.0f;
    int a = static_cast<int>(p);
    if (a > 99)
        a = 99;
    const float fa = m_Xing.toc[a];
    // The last entry has no successor, so 256 closes the table and p = 100 yields the full byte
    // count.
    const float fb = a < 99 ? static_cast<float>(m_Xing.toc[a + 1]) : 256.0f;
    const float x = fa + (fb - fa) * (p - static_cast<float>(a));
    return static_cast<int>(std::trunc(static_cast<double>(x) / 256.0 * m_nAudioBytes));
}

int WMp3::GetPosition()
{
    CSingleLock lock(&m_Lock, TRUE);
    // The output's own position is added to the time of the last seek; without an output the seek
    // time alone is returned.
    return static_cast<int>(m_pWaveOut ? m_pWaveOut->GetPosition(2) : 0) + m_nSeekSeconds;
}

int WMp3::GetStatus() const
{
    // Paused is tested first, so it wins over the playing flag.
    if (m_bPaused)
        return 4;
    return m_bPlaying ? 1 : 2;
}

int WMp3::GetCurrentBitrate()
{
    CSingleLock lock(&m_Lock, TRUE);
    const MpegFrameHeader& f = m_FrameHeader;
    // These bounds protect the table lookup when m_FrameHeader has not been filled by a successful
    // parse.
    if (f.nLayer < 1 || f.nLayer > 3 || f.nBitrateIndex < 0 || f.nBitrateIndex > 15)
        return 0;
    return MpegAudioTables::kBitrates[f.nLsf ? 1 : 0][f.nLayer - 1][f.nBitrateIndex];
}

int WMp3::GetReadPosition()
{
    CSingleLock lock(&m_Lock, TRUE);
    return m_nReadPosition;
}

// Supplies the values Seek works from without opening a file, and puts the read position on the
// first frame. A null pXing keeps the table already stored.
void WMp3::SetStreamForSeek(int nLengthSeconds, int nSamplingRate, int nSamplesPerFrame, int nBytesPerFrame,
                            int nAudioEnd, int nAudioBytes, int nFirstFrameOffset, int bVbr, const XingHeader* pXing)
{
    CSingleLock lock(&m_Lock, TRUE);
    m_nLengthSeconds = nLengthSeconds;
    m_nSamplingRate = nSamplingRate;
    m_nSamplesPerFrame = nSamplesPerFrame;
    m_nBytesPerFrame = nBytesPerFrame;
    m_nAudioEnd = nAudioEnd;
    m_nAudioBytes = nAudioBytes;
    m_nFirstFrameOffset = nFirstFrameOffset;
    m_nReadPosition = nFirstFrameOffset;
    m_bVbr = bVbr;
    if (pXing)
        std::memcpy(&m_Xing, pXing, sizeof m_Xing);
}
