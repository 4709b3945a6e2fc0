// Replays the committed corpus of the reply-parser fuzz target as an ordinary test, so that every
// build runs it (the fuzzer itself is built with KP_FUZZ and clang).

#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(CHttpReplyParserFuzz, ReplaysTheCorpus)
{
    const std::filesystem::path dir = std::filesystem::path(KpTestSourcePath("tests/online/fuzz/corpus"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++files;
    }
    EXPECT_GT(files, 0);
}
