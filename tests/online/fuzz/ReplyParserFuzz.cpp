// Fuzz target for the HTTP reply parser: the input is a whole reply, fed once at a time and once in
// pieces whose sizes come from the input's first byte; both runs must agree, and the body must
// stay within its limit.

#include "online/CHttpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 17;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    CHttpReplyParser whole;
    whole.Feed(reply.data(), reply.size());
    whole.FinishOnClose();

    CHttpReplyParser pieces;
    for (std::size_t i = 0; i < reply.size() && pieces.GetState() < CHttpReplyParser::Done; i += piece)
        pieces.Feed(reply.data() + i, piece < reply.size() - i ? piece : reply.size() - i);
    pieces.FinishOnClose();

    if (whole.GetState() != pieces.GetState())
        std::abort();
    if (whole.GetState() == CHttpReplyParser::Done && whole.GetBody() != pieces.GetBody())
        std::abort();
    if (whole.GetBody().size() > CHttpReplyParser::kMaxBody || whole.GetRawHead().size() > CHttpReplyParser::kMaxHead)
        std::abort();
    return 0;
}
