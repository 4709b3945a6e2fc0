/*
 * Builds the inputs of the music tests and measures their results. MPEG frames and ID3 tags are
 * put together by hand as byte vectors, which callers join with Append and store with WriteBytes.
 * Encoded files take a longer path: MakeMp3 has WriteSineWav write a WAV, RunLame turns it into an
 * MP3 in a child process, and the MP3's path comes back only if that worked. DecodedBytes and
 * ReadWavInfo give the two PCM sizes that the player tests compare. Failures of lame or of loading
 * the decoder library come back as an empty string, false or 0, so callers have to check for them.
 */
#include "Mp3TestFiles.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

CTempFolder::CTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kp_music_XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs writable text. m_path is set only on
    // success, which tells the destructor whether there is a folder to remove.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

CTempFolder::~CTempFolder()
{
    // With an error_code remove_all reports a failure there instead of throwing out of a
    // destructor.
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

void WriteSineWav(const std::string& path, int rate, int channels, double seconds)
{
    const int frames = static_cast<int>(rate * seconds);
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // An amplitude of 8000 stays well inside the 16-bit limit of 32767.
        samples.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * t)));
        if (channels == 2)
            samples.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 660 * t)));
    }
    // Two bytes per sample: one second of 44100 Hz stereo is 88200 samples or 176400 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes out;
    // RIFF numbers are little-endian, so the lowest byte goes out first.
    auto put32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(v & 0xFF);
        out.push_back(v >> 8);
    };
    auto tag = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    // The samples go out in the machine's own byte order, which is the WAV order on a
    // little-endian host.
    const auto* p = reinterpret_cast<const std::uint8_t*>(samples.data());
    out.insert(out.end(), p, p + dataBytes);
    WriteBytes(path, out);
}

bool RunLame(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"lame", "--quiet"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not change from here until the process is
    // spawned.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A lame that was ended by a signal counts as failed too, as WIFEXITED is false then.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string MakeMp3(const CTempFolder& folder, const std::string& name, int rate, int channels, double seconds,
                    const std::vector<std::string>& options)
{
    const std::string wav = folder.Path(name + ".wav");
    const std::string mp3 = folder.Path(name + ".mp3");
    WriteSineWav(wav, rate, channels, seconds);
    std::vector<std::string> args = options;
    args.push_back(wav);
    args.push_back(mp3);
    return RunLame(args) ? mp3 : std::string();
}

Bytes ReadBytes(const std::string& path)
{
    // A file that can't be opened yields an empty vector, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

Bytes Frame(std::uint32_t header, int nLength, std::uint8_t fill)
{
    Bytes frame(static_cast<std::size_t>(nLength), fill);
    // The header goes in highest byte first: 0xFFFB9000 becomes FF FB 90 00. nLength must be at
    // least 4, as these bytes overwrite the fill.
    for (int k = 0; k < 4; ++k)
        frame[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(header >> (24 - 8 * k));
    return frame;
}

namespace {

void PutSyncSafe(Bytes& out, std::uint32_t size)
{
    // Seven bits per byte with the top bit clear: 300 becomes 0, 0, 2, 44, since 2 * 128 + 44 =
    // 300. Bits above the 28th are dropped.
    out.push_back((size >> 21) & 0x7F);
    out.push_back((size >> 14) & 0x7F);
    out.push_back((size >> 7) & 0x7F);
    out.push_back(size & 0x7F);
}

} // namespace

Bytes Id3v2Frame(const std::string& id, const Bytes& content, std::uint8_t formatFlags)
{
    // The id has to be four characters long to give the ten-byte frame header; the size counts the
    // content alone.
    Bytes out(id.begin(), id.end());
    PutSyncSafe(out, static_cast<std::uint32_t>(content.size()));
    out.push_back(0);
    out.push_back(formatFlags);
    Append(out, content);
    return out;
}

Bytes Id3v2Tag(const Bytes& frames, std::uint8_t flags, int padding)
{
    Bytes out = {'I', 'D', '3', 3, 0, flags};
    // The size leaves out the ten bytes of the tag header itself.
    PutSyncSafe(out, static_cast<std::uint32_t>(frames.size() + static_cast<std::size_t>(padding)));
    Append(out, frames);
    out.insert(out.end(), static_cast<std::size_t>(padding), 0);
    return out;
}

Bytes Id3v1Tag(const std::string& title, const std::string& artist, const std::string& album, const std::string& year,
               const Bytes& comment30, std::uint8_t genre)
{
    // The zero fill ends texts shorter than their field. Longer ones are cut, and a text of
    // exactly the field's width has no terminator.
    Bytes out(128, 0);
    std::memcpy(out.data(), "TAG", 3);
    auto put = [&](std::size_t at, const std::string& s, std::size_t max) {
        std::memcpy(out.data() + at, s.data(), std::min(max, s.size()));
    };
    put(3, title, 30);
    put(33, artist, 30);
    put(63, album, 30);
    put(93, year, 4);
    // The comment is copied as bytes, so a caller can put a zero and a track number into its last
    // two.
    if (!comment30.empty())
        std::memcpy(out.data() + 97, comment30.data(), std::min<std::size_t>(30, comment30.size()));
    out[127] = genre;
    return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

#include "music/WDecoderLibrary.h"

std::size_t DecodedBytes(const Bytes& mp3)
{
    WDecoderLibrary library;
    if (library.Load() != WDecoderLibrary::LoadResult::Loaded)
        return 0;
    WDecoderState state;
    library.InitMP3(&state);
    std::vector<unsigned char> out(8192);
    std::size_t total = 0;
    int done = 0;
    // The first call hands over the whole input; the calls in the loop pass none and only fetch
    // further output. Two outputs of 0 bytes in a row end the loop, so it can't spin on a decoder
    // that keeps reporting empty output.
    int result = library.DecodeMP3(&state, mp3.data(), static_cast<int>(mp3.size()), out.data(), 8192, &done);
    int empty = 0;
    while (result == WDecoderLibrary::kDecodeOutput && empty < 2) {
        total += static_cast<std::size_t>(done);
        empty = done == 0 ? empty + 1 : 0;
        result = library.DecodeMP3(&state, nullptr, 0, out.data(), 8192, &done);
    }
    library.ExitMP3(&state);
    return total;
}

WavInfo ReadWavInfo(const std::string& path)
{
    const Bytes file = ReadBytes(path);
    WavInfo info;
    // The chunks start behind the 12 bytes of "RIFF", size and "WAVE".
    std::size_t p = 12;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
               static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
    };
    while (file.size() >= 12 && p + 8 <= file.size()) {
        const std::uint32_t size = u32(p + 4);
        if (std::memcmp(&file[p], "fmt ", 4) == 0 && p + 16 <= file.size()) {
            info.channels = file[p + 10] | file[p + 11] << 8;
            info.rate = static_cast<int>(u32(p + 12));
        }
        if (std::memcmp(&file[p], "data", 4) == 0) {
            // A size larger than the file is cut to the bytes really there. The search ends here,
            // so "fmt " has to come before "data".
            info.dataBytes = std::min<std::size_t>(size, file.size() - p - 8);
            break;
        }
        p += 8 + size;
    }
    return info;
}
