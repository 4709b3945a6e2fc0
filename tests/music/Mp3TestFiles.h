#pragma once

// Test files for the music tests: a temporary folder, sine WAVs encoded by lame, hand-made MPEG
// frames and ID3 tags.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A folder under the system's temporary folder, removed with everything in it at the end.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// 16-bit PCM WAV of a quiet sine (and, for stereo, its fifth on the right).
void WriteSineWav(const std::string& path, int rate, int channels, double seconds);
// Runs lame with the arguments (no shell); true when it exited with 0.
bool RunLame(const std::vector<std::string>& args);
// A sine of the given format encoded by lame with extra options; the MP3 file's path.
std::string MakeMp3(const CTempFolder& folder, const std::string& name, int rate, int channels, double seconds,
                    const std::vector<std::string>& options);

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
void Append(Bytes& to, const Bytes& bytes);

// One frame: the four header bytes, then nLength - 4 bytes of fill.
Bytes Frame(std::uint32_t header, int nLength, std::uint8_t fill = 0);
// An ID3v2 frame with a 7-bit size and the given format flags.
Bytes Id3v2Frame(const std::string& id, const Bytes& content, std::uint8_t formatFlags = 0);
// An ID3v2 tag holding the frames (size = their total plus padding bytes of 0).
Bytes Id3v2Tag(const Bytes& frames, std::uint8_t flags = 0, int padding = 0);
// A 128-byte ID3v1 tag.
Bytes Id3v1Tag(const std::string& title, const std::string& artist, const std::string& album, const std::string& year,
               const Bytes& comment30, std::uint8_t genre);
Bytes Text(const std::string& text);

// The bytes of 16-bit PCM that the decoder library makes of the MPEG frames in mp3.
std::size_t DecodedBytes(const Bytes& mp3);
// The format fields and the data size of a WAV file (0s when it is none).
struct WavInfo {
    int channels = 0;
    int rate = 0;
    std::size_t dataBytes = 0;
};
WavInfo ReadWavInfo(const std::string& path);
