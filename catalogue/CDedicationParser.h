#pragma once

/// The record syntax of the dedication file's plain text: records "*|lead|star|name|text|**" one
/// after another, anything around them ignored. The scan and the field split keep the file's
/// historical quirks (a closing marker without an opening one takes the text from the start; a
/// "*" before a separator restarts the record; a failed separator search starts again at the
/// body's first character), since the server's data is written for them. Bytes in, byte views
/// out: nothing is copied, nothing is read outside the given text.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CDedicationParser {
public:
    /// The record text of a deciphered buffer: its bytes up to the first zero byte, or all of them.
    static std::string_view RecordText(std::string_view plain);

    /// The bodies of all records of text, in text order: each from the character after the last
    /// opening marker "*|" (or from the text's start when none came yet) up to and including the
    /// "|" of its closing marker "|**". A marker that would run past the end does not match.
    static std::vector<std::string_view> FindRecordBodies(std::string_view text);

    /// Fields 0 to 3 of a body, split at "|" (the first search starts at the body's second
    /// character; a search after one that found nothing starts again at its first character).
    static std::array<std::string_view, 4> SplitFields(std::string_view body);

    /// The decimal value of a star-number field: leading white space skipped, an optional sign,
    /// then the digits up to the first other character; no digits give 0. Values beyond the 32-bit
    /// range saturate, so they fall outside every star table.
    static std::int64_t ParseStarNumber(std::string_view field);

    /// Calls apply(star number, name, text) for every record of text, in text order.
    static void Parse(std::string_view text,
                      const std::function<void(std::int64_t, std::string_view, std::string_view)>& apply);
};
