// The fuzz target of the sign-up reply reader: any bytes as the server's reply. Built as a
// libFuzzer program with KP_FUZZ=ON (clang); the test below runs a fixed set of mutations in every
// run.

#include "online/SignUpReply.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// The reading agrees with the words the reply holds.
bool CheckSignUpReply(const std::string& bytes)
{
    const ESignUpReply eReply = ParseSignUpReply(CString(bytes));
    const bool bAlready = bytes.find("ALREADYREGISTERED") != std::string::npos;
    const bool bConfirm = bytes.find("REGISTERATIONOK") != std::string::npos;
    const ESignUpReply expected = bytes.empty() ? ESignUpReply::NoAnswer
                                  : bAlready    ? ESignUpReply::AlreadyRegistered
                                  : bConfirm    ? ESignUpReply::Confirm
                                                : ESignUpReply::Unknown;
    return eReply == expected;
}

} // namespace

#ifdef KP_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckSignUpReply(std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}
#endif

TEST(SignUpReplyFuzz, SurvivesMutatedReplies)
{
    for (const std::string seed : {"<p>REGISTERATIONOK</p>", "ALREADYREGISTERED", "ERROR"}) {
        ASSERT_TRUE(CheckSignUpReply(seed));
        ForEachMutation(seed, "REGISTRATIONOKALDY \r\n\0\xFF"sv, 1000, [](const std::string& text, int round) {
            const bool survived = CheckSignUpReply(text);
            EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
            return survived;
        });
    }
}
