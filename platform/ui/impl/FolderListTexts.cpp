// The file dialog's list texts in the program's language, and a name's bytes as a text that keeps
// them all.

#include "platform/ui/impl/CFolderListModel.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/l10n/LaSizeText.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string CurrentLangTag() { return static_cast<LPCTSTR>(LaGetCurrentLangTag()); }

// Dates as "16 Dec 2026 22:30" reads in the language: day, the month's short name, year, time.
// Where the day (and the year) is an ordinal, its reader expects the dot that writes it so; a
// Czech reader expects the month by its number, as its short names are not in common use.
struct DateFormatOfTag {
    std::string_view tag;
    const char* pszFormat;
};
constexpr DateFormatOfTag kDateFormatOfTag[] = {
    {"cs", "d. M. yyyy H:mm"},
    {"de", "d. MMM yyyy HH:mm"},
    {"hr", "d. MMM yyyy. HH:mm"},
};
constexpr const char* kDateFormat = "d MMM yyyy HH:mm";

// A language's locale, where the tag alone names another country's.
struct LocaleOfTag {
    std::string_view tag;
    QLocale::Language language;
    QLocale::Territory territory;
};
constexpr LocaleOfTag kLocaleOfTag[] = {
    {"pt", QLocale::Portuguese, QLocale::Portugal},
};

} // namespace

QLocale AfxProgramLocale()
{
    const std::string tag = CurrentLangTag();
    for (const LocaleOfTag& entry : kLocaleOfTag)
        if (entry.tag == tag)
            return QLocale(entry.language, entry.territory);
    return tag.empty() ? QLocale(QLocale::English) : QLocale(QString::fromStdString(tag));
}

QString AfxFileDateFormat()
{
    const std::string tag = CurrentLangTag();
    for (const DateFormatOfTag& entry : kDateFormatOfTag)
        if (entry.tag == tag)
            return QString::fromLatin1(entry.pszFormat);
    return QString::fromLatin1(kDateFormat);
}

QString AfxFileSizeText(qint64 nBytes)
{
    // The print's boxes write sizes by the same rule.
    return QString::fromUtf8(static_cast<LPCTSTR>(LaSizeText(static_cast<ULONGLONG>(std::max<qint64>(nBytes, 0)))));
}

QString AfxNameOfBytes(const QByteArray& bytes)
{
    // The smallest code point each length of sequence may carry: a longer one is not UTF-8.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned lead = p[i];
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool bValid = length > 0 && i + length <= n;
        for (int k = 1; bValid && k < length; ++k) {
            bValid = (p[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        bValid = bValid && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!bValid) {
            name += QChar(static_cast<char16_t>(0xDC00 + lead));
            ++i;
            continue;
        }
        name += QString::fromUcs4(&code, 1);
        i += length;
    }
    return name;
}

QByteArray AfxBytesOfName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0; // the start of the text not yet written
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        const bool bPaired = i > 0 && QChar::isHighSurrogate(name[i - 1].unicode());
        if (unit >= 0xDC80 && unit <= 0xDCFF && !bPaired) {
            bytes += QStringView(name).mid(run, i - run).toUtf8();
            bytes += static_cast<char>(unit - 0xDC00);
            run = i + 1;
        }
    }
    bytes += QStringView(name).mid(run).toUtf8();
    return bytes;
}
