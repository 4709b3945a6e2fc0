// The fuzz target of the dedication file's record parser: any bytes as the deciphered text of
// "staded.dat". Built as a libFuzzer program with KP_FUZZ=ON (clang); the test below runs a fixed
// set of mutations in every run.

#include "catalogue/CDedicationParser.h"
#include "platform/core/CString.h"
#include "platform/core/Windows1252.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Views into the parsed text: nothing is copied per record, so a text whose records share one
// long field (closing markers after a single opening one) costs no more than its length.
using Record = std::tuple<std::int64_t, std::string_view, std::string_view>;

constexpr std::int64_t kStarCap = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;

bool Inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool SameView(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

// Byte by byte rather than through memcmp, which the fuzzer hooks at every call.
bool At(std::string_view text, std::size_t pos, std::string_view marker)
{
    if (text.size() - pos < marker.size())
        return false;
    for (std::size_t i = 0; i < marker.size(); ++i)
        if (text[pos + i] != marker[i])
            return false;
    return true;
}

// The record bodies by the plain definition, every position tried for both markers: the parser's
// scan must find the same ones.
std::vector<std::string_view> ReferenceBodies(std::string_view text)
{
    std::vector<std::string_view> bodies;
    std::size_t start = 0;
    for (std::size_t j = 0; j < text.size(); ++j) {
        if (At(text, j, "*|"))
            start = j + 2;
        if (At(text, j, "|**"))
            bodies.push_back(start < j + 1 ? text.substr(start, j + 1 - start) : std::string_view());
    }
    return bodies;
}

bool SameViews(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameView);
}

// A field inside the text, free of separators, converting to bounded UTF-8.
bool SoundField(std::string_view field, std::string_view text)
{
    if (!Inside(field, text) || field.find('|') != std::string_view::npos)
        return false;
    const CString strField = CString::FromWindows1252(field);
    return IsValidUtf8(strField.View()) && static_cast<std::size_t>(strField.GetLength()) <= 3 * field.size();
}

bool Writable(std::string_view field)
{
    return field.find('*') == std::string_view::npos && field.find('\0') == std::string_view::npos;
}

// Bodies as the plain definition finds them, one record per closing marker, fields inside the text and free of
// separators, star numbers in their saturated range, fields that convert to bounded UTF-8; records written back in the
// plain syntax read back the same when no field holds a "*". A record that repeats the one before it (the same views,
// as after closing markers without a new opening one) is checked and written once: the parser reads each written record
// on its own, so a copy would add nothing.
bool CheckOne(std::string_view plain)
{
    const std::string_view text = CDedicationParser::RecordText(plain);
    if (text.data() != plain.data() || text.find('\0') != std::string_view::npos ||
        (text.size() < plain.size() && plain[text.size()] != '\0'))
        return false;

    std::size_t count = 0;
    std::vector<Record> distinct;
    bool bSound = true;
    CDedicationParser::Parse(text, [&](std::int64_t nStar, std::string_view name, std::string_view body) {
        ++count;
        if (!distinct.empty() && std::get<0>(distinct.back()) == nStar &&
            SameView(std::get<1>(distinct.back()), name) && SameView(std::get<2>(distinct.back()), body))
            return;
        bSound = bSound && SoundField(name, text) && SoundField(body, text) && nStar >= -kStarCap && nStar <= kStarCap;
        distinct.emplace_back(nStar, name, body);
    });
    const std::vector<std::string_view> reference = ReferenceBodies(text);
    if (!bSound || count != reference.size() || !SameViews(CDedicationParser::FindRecordBodies(text), reference))
        return false;

    std::string written = "lead\r\n";
    std::vector<Record> plainRecords;
    for (const Record& r : distinct) {
        if (!Writable(std::get<1>(r)) || !Writable(std::get<2>(r)))
            continue;
        written += "*|x|" + std::to_string(std::get<0>(r)) + "|";
        written.append(std::get<1>(r)).append("|").append(std::get<2>(r)).append("|**\r\n");
        plainRecords.push_back(r);
    }
    std::vector<Record> again;
    CDedicationParser::Parse(written, [&](std::int64_t nStar, std::string_view name, std::string_view body) {
        again.emplace_back(nStar, name, body);
    });
    return again == plainRecords; // compares the fields' bytes, not where they lie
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
    const std::string seed = std::string(
                                 "hello\r\n*|a|3|Anna|Happy birthday|**\r\n*|b|11042|M\xFCller|F\xFCr dich|**") +
                             "*|x|  42abc|N|T|***|x|-1|N|T|**" + std::string(1, '\0') + "*|z|5|hidden|after zero|**";
    ASSERT_TRUE(CheckOne(seed));
    const std::string alphabet = std::string("*|-+0129 \r\n\t\xFC\x80\xC3\xA4") + std::string(1, '\0');
    ForEachMutation(seed, alphabet, 3000, [](const std::string& text, int round) {
        const bool survived = CheckOne(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
