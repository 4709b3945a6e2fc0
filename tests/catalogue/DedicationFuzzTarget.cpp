// The fuzz target of the dedication file's record parser: any bytes as the deciphered text of
// "staded.dat". Built as a libFuzzer program with KP_FUZZ=ON (clang); the test below runs a fixed
// set of mutations in every run.

#include "catalogue/CDedicationParser.h"
#include "platform/core/CString.h"
#include "platform/core/Windows1252.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using Record = std::tuple<std::int64_t, std::string, std::string>;

constexpr std::int64_t kStarCap = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;

bool Inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

std::size_t CountClosings(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t pos = text.find("|**"); pos != std::string_view::npos; pos = text.find("|**", pos + 1))
        ++n;
    return n;
}

// One record per closing marker, fields inside the text and free of separators, star numbers in
// their saturated range, fields that convert to bounded UTF-8; records written back in the plain
// syntax read back the same when no field holds a "*".
bool CheckOne(std::string_view plain)
{
    const std::string_view text = CDedicationParser::RecordText(plain);
    if (text.data() != plain.data() || text.find('\0') != std::string_view::npos ||
        (text.size() < plain.size() && plain[text.size()] != '\0'))
        return false;

    std::vector<Record> records;
    bool bSound = true;
    CDedicationParser::Parse(text, [&](std::int64_t nStar, std::string_view name, std::string_view body) {
        for (std::string_view field : {name, body}) {
            const CString strField = CString::FromWindows1252(field);
            bSound = bSound && Inside(field, text) && field.find('|') == std::string_view::npos &&
                     IsValidUtf8(strField.View()) && static_cast<std::size_t>(strField.GetLength()) <= 3 * field.size();
        }
        bSound = bSound && nStar >= -kStarCap && nStar <= kStarCap;
        records.emplace_back(nStar, std::string(name), std::string(body));
    });
    if (!bSound || records.size() != CountClosings(text))
        return false;

    std::string written = "lead\r\n";
    std::vector<Record> plainRecords;
    for (const Record& r : records) {
        if (std::get<1>(r).find('*') != std::string::npos || std::get<2>(r).find('*') != std::string::npos ||
            std::get<1>(r).find('\0') != std::string::npos || std::get<2>(r).find('\0') != std::string::npos)
            continue;
        written += "*|x|" + std::to_string(std::get<0>(r)) + "|" + std::get<1>(r) + "|" + std::get<2>(r) + "|**\r\n";
        plainRecords.push_back(r);
    }
    std::vector<Record> again;
    CDedicationParser::Parse(written, [&](std::int64_t nStar, std::string_view name, std::string_view body) {
        again.emplace_back(nStar, std::string(name), std::string(body));
    });
    return again == plainRecords;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckOne(std::string_view(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}

TEST(DedicationParser, SurvivesMutatedTexts)
{
    const std::string seed = std::string("hello\r\n*|a|3|Anna|Happy birthday|**\r\n*|b|11042|M\xFCller|F\xFCr dich|**") +
                             "*|x|  42abc|N|T|***|x|-1|N|T|**" + std::string(1, '\0') + "*|z|5|hidden|after zero|**";
    ASSERT_TRUE(CheckOne(seed));
    const std::string alphabet = std::string("*|-+0129 \r\n\t\xFC\x80\xC3\xA4") + std::string(1, '\0');
    ForEachMutation(seed, alphabet, 3000, [](const std::string& text, int round) {
        const bool survived = CheckOne(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
