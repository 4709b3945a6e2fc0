// The fuzz target of the stream reader and the ID3 reader: any bytes as a music file. Built as a
// libFuzzer program with KP_FUZZ=ON (clang); the test below replays the kept corpus in every run.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "music/WMp3.h"

namespace {

// The decoder library loaded once, one in-memory file for every input, and a frame buffer made
// once: per input only the reading itself runs (a fresh 230 KB buffer and a new file per input
// made the target about a hundred times slower).
struct FuzzState {
    WMp3 player;
    int fd = -1;
    std::string path;
    std::vector<BYTE> frames = std::vector<BYTE>(WMp3::kInputBufferSize);

    FuzzState()
    {
        player.LoadMpglib();
        fd = memfd_create("kp_fuzz_mp3", MFD_CLOEXEC);
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    // Replaces the content of the in-memory file.
    bool Store(const std::uint8_t* data, std::size_t size)
    {
        if (fd < 0 || ftruncate(fd, 0) != 0)
            return false;
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
            if (n <= 0)
                return false;
            written += static_cast<std::size_t>(n);
        }
        return true;
    }
};

// Every reading operation over the file, each bounded in its work: a few reads of a few frames
// reach every branch of the frame reader; more of them only repeat it.
void ReadEverything(FuzzState& state)
{
    WMp3& player = state.player;
    if (!player.OpenMp3File(state.path.c_str()))
        return;
    player.GetTagPresence();
    player.LoadID3(1);
    player.LoadID3(2);
    int length = 0;
    delete[] player.FindID3v2Frame("TXXX", &length);
    int position = player.GetFirstFrameOffset();
    for (int i = 0; i < 6; ++i) {
        int frames = 3;
        int bytes = 0;
        const int ok = player.ReadFrames(position, state.frames.data(), &frames, &bytes);
        if (frames == 0) {
            int next = 0;
            if (!ok || !player.FindNextFrame(position, &next) || next <= position)
                break;
            position = next;
            continue;
        }
        position += bytes;
        if (!ok)
            break;
    }
    for (int t : {-1, 0, 1, player.GetLength() / 2, player.GetLength(), player.GetLength() + 5}) {
        player.Seek(t);
        player.GetTocSeekPoint(t);
    }
    player.GetCurrentBitrate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzState* state = new FuzzState; // lives for the whole run
    if (state->Store(data, size))
        ReadEverything(*state);

    std::vector<char> text(data, data + size);
    WMp3::StripTextPrefix(text.data(), static_cast<int>(text.size()));
    std::vector<BYTE> bytes(data, data + size);
    WMp3::RemoveUnsynchronisation(bytes.data(), static_cast<int>(bytes.size()));
    return 0;
}

TEST(Mp3FuzzCorpusTest, KeptCorpusReadsSafely)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KP_MUSIC_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 0u);
}
