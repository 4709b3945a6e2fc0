// Decoding cost of one minute of music through the decoder adapter, and how long Stop takes while
// music plays (target: under 0.3 s of one core per minute of 128 kbit/s stereo; Stop within 100 ms).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "music/WDecoderLibrary.h"
#include "music/WMp3.h"
#include "platform/audio/WaveOut.h"

// POSIX leaves this declaration to the program; posix_spawnp below uses it to give the encoder
// this process's environment.
extern char** environ;

namespace {

// One minute of 44.1 kHz stereo encoded at 128 kbit/s, made once per run.
const std::string& MinuteFile()
{
    // The lambda runs on the first call only, and both benchmarks then share the file. The path is
    // returned whether or not the encoder succeeded, so callers learn of a failure when they open
    // it. The process id in the names keeps simultaneous runs apart.
    static const std::string path = [] {
        const std::string dir = std::filesystem::temp_directory_path().string();
        const std::string wav = dir + "/kp_bench_music_" + std::to_string(getpid()) + ".wav";
        const std::string mp3 = dir + "/kp_bench_music_" + std::to_string(getpid()) + ".mp3";
        const int rate = 44100;
        const int frames = rate * 60;
        std::ofstream out(wav, std::ios::binary);
        // Writes the integer's bytes as they lie in memory, which gives the little-endian order of
        // WAV on a little-endian host.
        auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format
        // chunk and 8 for the data header make 36. With 2,646,000 frames of 4 bytes the data is
        // 10,584,000 bytes and the size 10,584,036.
        put32(36 + frames * 4);
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(2);
        put32(rate);
        put32(rate * 4);
        put16(4);
        put16(16);
        out.write("data", 4);
        put32(frames * 4);
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The two amplitudes add up to 8000 at most, well inside the 16-bit range, so the cast
            // cannot overflow. Left and right carry different tones.
            const auto l = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 220 * t) +
                                                     2000 * std::sin(2 * M_PI * 1234 * t));
            const auto r = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 330 * t) +
                                                     2000 * std::sin(2 * M_PI * 987 * t));
            put16(static_cast<std::uint16_t>(l));
            put16(static_cast<std::uint16_t>(r));
        }
        // Flushes the last buffered samples to disk before the encoder reads the file.
        out.close();
        std::vector<std::string> args = {"lame", "--quiet", "-b", "128", wav, mp3};
        std::vector<char*> argv;
        // The pointers refer into the strings of args, which must not change or go away before the
        // spawn; the list ends with a null pointer.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        // Waiting is needed before the WAV is removed, as the encoder is still reading it until it
        // exits.
        if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
        std::filesystem::remove(wav);
        return mp3;
    }();
    return path;
}

// Frames read by the player's reader and decoded through the adapter, as one playing does.
void BM_DecodeOneMinute(benchmark::State& state)
{
    WMp3 reader;
    if (!reader.LoadMpglib() || !reader.OpenMp3File(MinuteFile().c_str())) {
        state.SkipWithError(reader.GetError());
        return;
    }
    WDecoderLibrary library;
    library.Load();
    std::vector<BYTE> input(WMp3::kInputBufferSize);
    std::vector<unsigned char> chunk(WMp3::kDecodeChunk);
    std::size_t pcm = 0;
    for (auto _ : state) {
        WDecoderState decoder;
        library.InitMP3(&decoder);
        int position = reader.GetFirstFrameOffset();
        pcm = 0;
        for (;;) {
            // Goes in as the number of frames wanted and comes back as the number read; zero ends
            // the pass.
            int frames = 7;
            int bytes = 0;
            const int ok = reader.ReadFrames(position, input.data(), &frames, &bytes);
            if (frames == 0)
                break;
            position += bytes;
            int done = 0;
            int result = library.DecodeMP3(&decoder, input.data(), bytes, chunk.data(), WMp3::kDecodeChunk, &done);
            // The first call hands over the input; the further ones pass none and only collect
            // output still pending. An output result with zero bytes also ends the loop, which
            // could otherwise spin for ever.
            while (result == WDecoderLibrary::kDecodeOutput) {
                pcm += static_cast<std::size_t>(done);
                if (done == 0)
                    break;
                result = library.DecodeMP3(&decoder, nullptr, 0, chunk.data(), WMp3::kDecodeChunk, &done);
            }
            // A failed read may still have delivered frames, so the pass ends only after those are
            // decoded.
            if (!ok)
                break;
        }
        library.ExitMP3(&decoder);
    }
    // pcm restarts at zero in each pass, so this describes the last one. A second is 44100 x 4 =
    // 176,400 bytes; 10,584,000 bytes would give 60.
    state.counters["seconds_of_music"] = static_cast<double>(pcm) / (44100.0 * 4);
}
BENCHMARK(BM_DecodeOneMinute)->Unit(benchmark::kMillisecond);

// Stop while the playback thread and the device's writer thread are busy.
void BM_StopWhilePlaying(benchmark::State& state)
{
    WaveOutSetDeviceNameOverride("null");
    WMp3 player;
    if (!player.LoadMpglib() || !player.OpenMp3File(MinuteFile().c_str()) || !player.Initialize(1000)) {
        state.SkipWithError(player.GetError());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        player.Play();
        // Gives the threads time to get going, untimed, so that Stop interrupts real playback.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        player.Stop();
    }
    WaveOutSetDeviceNameOverride(nullptr);
}
// The count is fixed because only the short Stop is timed: the library would otherwise pick many
// passes, each with its untimed 20 ms sleep.
BENCHMARK(BM_StopWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
