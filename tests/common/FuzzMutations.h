#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

/// A fixed series of mutations of a seed text, for the fuzz targets' quick run in every test pass:
/// each of `rounds` texts is the seed with one to four random edits (a character replaced or
/// inserted from `alphabet`, up to three removed, or the rest cut). The series is the same on
/// every run. Calls `check(text, round)` for each and stops at the first that returns false.
template <typename Check>
bool ForEachMutation(const std::string& seed, std::string_view alphabet, int rounds, Check check)
{
    std::mt19937 rng(20261214);
    for (int round = 0; round < rounds; ++round) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t pos = rng() % text.size();
            switch (rng() % 4) {
            case 0: text[pos] = alphabet[rng() % alphabet.size()]; break;
            case 1: text.insert(pos, 1, alphabet[rng() % alphabet.size()]); break;
            case 2: text.erase(pos, 1 + rng() % 3); break;
            default: text.resize(pos); break;
            }
        }
        if (!check(text, round))
            return false;
    }
    return true;
}
