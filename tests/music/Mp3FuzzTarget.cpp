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

// Every reading operation over the file, each bounded in its work.
void ReadEverything(WMp3& player, const char* pszPath) {
    if (!player.OpenMp3File(pszPath))
        return;
    player.GetTagPresence();
    player.LoadID3(1);
    player.LoadID3(2);
    int length = 0;
    delete[] player.FindID3v2Frame("TXXX", &length);
    std::vector<BYTE> buffer(WMp3::kInputBufferSize);
    int position = player.GetFirstFrameOffset();
    for (int i = 0; i < 200; ++i) {
        int frames = 40;
        int bytes = 0;
        const int ok = player.ReadFrames(position, buffer.data(), &frames, &bytes);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static WMp3* player = [] {
        auto* p = new WMp3;
        p->LoadMpglib();
        return p;
    }();
    const int fd = memfd_create("kp_fuzz_mp3", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    ReadEverything(*player, path.c_str());

    std::vector<char> text(data, data + size);
    WMp3::StripTextPrefix(text.data(), static_cast<int>(text.size()));
    std::vector<BYTE> bytes(data, data + size);
    WMp3::RemoveUnsynchronisation(bytes.data(), static_cast<int>(bytes.size()));
    close(fd);
    return 0;
}

TEST(Mp3FuzzCorpusTest, KeptCorpusReadsSafely) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KP_MUSIC_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 0u);
}
