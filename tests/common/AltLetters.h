#pragma once

// The Alt letters of a window's texts: no two of one window may be alike, in any language.

#include <QString>

#include <map>
#include <string>

// The letter a text's "&" gives, lower case; none for a text without one ("&&" is an ampersand).
inline QString AltLetterOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text.mid(i + 1, 1).toLower();
        ++i;
    }
    return {};
}

// Takes the texts of one window one by one; a text whose letter an earlier one took is a clash.
class CAltLetters {
public:
    /// The earlier text that took the same letter, or empty.
    std::string Take(const std::string& text)
    {
        const QString letter = AltLetterOf(QString::fromStdString(text));
        if (letter.isEmpty())
            return {};
        const auto [it, bNew] = m_taken.emplace(letter, text);
        return bNew ? std::string() : it->second;
    }
    std::size_t Count() const { return m_taken.size(); }

private:
    std::map<QString, std::string> m_taken;
};
