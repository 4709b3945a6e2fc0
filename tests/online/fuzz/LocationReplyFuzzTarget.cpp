// The fuzz target of the location download's reply reader: any bytes as the server's reply. Built
// as a libFuzzer program with KP_FUZZ=ON (clang); the test below runs a fixed set of mutations in
// every run.

#include "online/CLocationDownload.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// The reading agrees with the reply: an empty one is no answer, a rejection wins, and a payload is
// a piece of the reply that fits the location file.
bool CheckLocationReply(const std::string& bytes)
{
    const CString reply(bytes);
    CString payload("untouched");
    const CLocationDownload::EReply eReply = CLocationDownload::ParseReply(reply, payload);
    if ((eReply == CLocationDownload::NoAnswer) != bytes.empty())
        return false;
    if (!bytes.empty() && bytes.find("USERWRONG") != std::string::npos)
        return eReply == CLocationDownload::Rejected;
    if (eReply != CLocationDownload::Payload)
        return payload == "untouched";
    return payload.GetLength() < CLocationDownload::kFileSize && bytes.find(payload.Str()) != std::string::npos &&
           bytes.find("CHN") != std::string::npos && bytes.find("MNH") != std::string::npos;
}

} // namespace

#ifdef KP_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckLocationReply(std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}
#endif

TEST(CLocationDownloadFuzz, SurvivesMutatedReplies)
{
    const std::string seed = "<html>CHN 1;Zagreb;Zagreb;Croatia;15.97;45.81;1;0;2;MNH</html>";
    ASSERT_TRUE(CheckLocationReply(seed));
    ForEachMutation(seed, "CHNMUSERWRONG; \r\n\0\xFF"sv, 3000, [](const std::string& text, int round) {
        const bool survived = CheckLocationReply(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
