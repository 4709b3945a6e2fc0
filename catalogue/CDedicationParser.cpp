#include "catalogue/CDedicationParser.h"

#include <limits>

namespace {
constexpr std::string_view kClose = "|**";

// Compared byte by byte: the scan runs at every separator of a file, and a memcmp call per
// position costs more than the two or three bytes it compares.
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view marker)
{
    if (pos + marker.size() > text.size())
        return false;
    for (std::size_t i = 0; i < marker.size(); ++i)
        if (text[pos + i] != marker[i])
            return false;
    return true;
}
} // namespace

std::string_view CDedicationParser::RecordText(std::string_view plain)
{
    const std::size_t zero = plain.find('\0');
    return zero == std::string_view::npos ? plain : plain.substr(0, zero);
}

std::vector<std::string_view> CDedicationParser::FindRecordBodies(std::string_view text)
{
    std::vector<std::string_view> bodies;
    std::size_t start = 0; // "none" reads from the text's start
    // Both markers hold a "|": the opening "*|" ends at one, the closing "|**" starts at one. At
    // a given "|" the opening before it comes first, as in a scan of every position.
    for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', bar + 1)) {
        if (bar > 0 && text[bar - 1] == '*')
            start = bar + 1;
        if (MatchesAt(text, bar, kClose)) {
            // The body ends with the closing marker's "|"; an opening "|" that is also the
            // closing one leaves it empty.
            const std::size_t end = bar + 1;
            bodies.push_back(start < end ? text.substr(start, end - start) : std::string_view());
        }
    }
    return bodies;
}

std::array<std::string_view, 4> CDedicationParser::SplitFields(std::string_view body)
{
    std::array<std::string_view, 4> fields;
    std::ptrdiff_t p = 0;
    std::size_t q = 0;
    for (auto& field : fields) {
        const std::size_t found = body.find('|', static_cast<std::size_t>(p + 1));
        p = found == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(found);
        if (p >= 0)
            field = body.substr(q, static_cast<std::size_t>(p) - q);
        q = static_cast<std::size_t>(p + 1);
    }
    return fields;
}

std::int64_t CDedicationParser::ParseStarNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    constexpr std::int64_t kCap = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (field[i] - '0'), kCap);
    return negative ? -value : value;
}

void CDedicationParser::Parse(std::string_view text,
                              const std::function<void(std::int64_t, std::string_view, std::string_view)>& apply)
{
    for (std::string_view body : FindRecordBodies(text)) {
        const auto fields = SplitFields(body);
        apply(ParseStarNumber(fields[1]), fields[2], fields[3]);
    }
}
