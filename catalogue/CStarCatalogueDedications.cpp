// The dedication half of CStarCatalogue: defaults, built-in dedications and "staded.dat".

#include "catalogue/CDedicationParser.h"
#include "catalogue/CStarCatalogue.h"

#include "catalogue/CDedicationFile.h"

#include <algorithm>
#include <vector>

namespace {

// nStar is an index into the star arrays, not a catalogue number. An empty pszText is a valid
// entry and replaces the default text.
struct BuiltinDedication {
    int nStar;
    const char* pszName;
    const char* pszText;
};

// The built-in dedications, by star index.
constexpr BuiltinDedication kBuiltinDedications[] = {
    {45, "Mira Kovra", "For the brightest of us all"},
    {51, "Tomas Halvorsen", "Always look up"},
    {79, "Elena Varga", "Happy birthday, little star"},
    {127, "Jonas and Lea", "Together under one sky"},
    {145, "Grandma Ruth", "You taught us the stars"},
    {148, "Pavel Novak", "Clear skies forever"},
    {182, "The Kovra Team", "The star that shows the way"},
    {211, "Sofia Mendes", "For every night we watched"},
    {214, "Aiden O'Brien", "Welcome to the world"},
    {230, "Hannah Lindqvist", "With love from Stockholm"},
    {232, "Marek", ""},
    {631, "Anna Kovra", "The brightest star for the founder"},
    {739, "Nina and Ola", "Twins in the sky"},
    {748, "Dr. Ingrid Sauer", "Thank you for your patience"},
    {764, "Leon Fischer", "Reach for the stars"},
    {768, "Amelie Dubois", "Joyeux anniversaire"},
    {1283, "Carlos Ibarra", "Forever in our hearts"},
    {1292, "The Night Owls Club", "Twenty years of observing"},
    {1318, "Yuki Tanaka", "A light across the ocean"},
    {1358, "Robert Greenfield", "In memory of a great father"},
    {1559, "Maja Kowalska", "For my sunshine"},
    {1767, "Olivia Brandt", "Shine on"},
    {1786, "Lukas and Maria Weber", "Our wedding day, 12 June"},
    {1889, "Sam Whitaker", "Keep dreaming"},
    {1976, "Ava Rossi", "Congratulations, graduate"},
    {2005, "Peter Lund", "A star for a star"},
    {2013, "Ella Johansson", "For the stargazer in you"},
    {2015, "Noah Keller", "Always with us"},
    {2234, "Ida Sorensen", "Happy first anniversary"},
    {2294, "Castor Club Basel", "The second twin"},
    {5068, "Felix Hartmann", "Never stop wondering"},
    {5104, "Clara Moreau", "Light years of love"},
    {5142, "Emil Strand", "Good night, little one"},
    {8028, "Zofia Nowicka", "For our golden anniversary"},
    {9881, "Viktor", ""},
    {11042, "Welcome Gliese 581 c", ""},
};

// Produces a string of its own from a view into the file's text, which is gone once the load
// returns. The byte 0xE9 (e with acute accent), for example, becomes the two bytes 0xC3 0xA9.
CString FieldText(std::string_view field)
{
    // The server and the file speak Windows-1252; the program keeps UTF-8.
    return CString::FromWindows1252(field);
}

} // namespace

// Without a user data folder the path is empty, the read yields nothing, and the built-in
// dedications remain.
void CStarCatalogue::LoadDedications() { LoadDedicationsFrom(CDedicationFile::DefaultPath()); }

// Builds the set in three layers, each overwriting the one before: numbered defaults, built-in
// dedications, records from the file. It needs the star count, so a call before InitCatalogue
// stores nothing.
void CStarCatalogue::LoadDedicationsFrom(const CString& strPath)
{
    // One load at a time: two downloads may finish together.
    std::lock_guard<std::mutex> load(m_LoadLock);
    // Taken once, so the vectors, the range checks and the final swap all work with the same
    // count.
    const int nStars = std::clamp(m_nStars, 0, kMaxStars);

    // The new set is built aside; readers keep seeing the old one until the swap below.
    std::vector<CString> names(static_cast<std::size_t>(nStars));
    std::vector<CString> texts(static_cast<std::size_t>(nStars));
    // Star 46 gets "<46>" and keeps it unless a later layer names it; star 232 ends up with an
    // empty text because its built-in entry has one.
    for (int i = 0; i < nStars; ++i)
        texts[static_cast<std::size_t>(i)].Format("<%d>", i);
    for (const BuiltinDedication& d : kBuiltinDedications) {
        // Only the upper end is checked, since the table holds no negative index.
        if (d.nStar < nStars) {
            names[static_cast<std::size_t>(d.nStar)] = d.pszName;
            texts[static_cast<std::size_t>(d.nStar)] = d.pszText;
        }
    }

    // Must stay alive until Parse returns, because the record fields are views into this buffer.
    // An empty result simply yields no records.
    const std::string plain = CDedicationFile::ReadPlainText(strPath);
    CDedicationParser::Parse(CDedicationParser::RecordText(plain),
                             [&](std::int64_t nStar, std::string_view name, std::string_view text) {
                                 // The number is compared as 64 bits before any narrowing: an
                                 // oversized field arrives as 2147483648 and is dropped here, as
                                 // is a negative one.
                                 if (nStar < 0 || nStar >= nStars)
                                     return;
                                 // Records come in text order, so when a star appears twice the
                                 // later record wins.
                                 names[static_cast<std::size_t>(nStar)] = FieldText(name);
                                 texts[static_cast<std::size_t>(nStar)] = FieldText(text);
                             });

    // Taken only now, so readers do not wait while the file is read and deciphered. The load lock
    // is already held; any code needing both must take them in this same order.
    std::unique_lock<std::shared_mutex> write(m_DedicationLock);
    for (int i = 0; i < nStars; ++i) {
        // Moving the strings instead of copying them keeps the time under the exclusive lock
        // short.
        m_strDedicationName[i] = std::move(names[static_cast<std::size_t>(i)]);
        m_strDedicationText[i] = std::move(texts[static_cast<std::size_t>(i)]);
    }
}

void CStarCatalogue::GetDedication(int nStar, CString& strName, CString& strText) const
{
    // Shared, so several readers can copy at once; a reader waits only while a new set is being
    // swapped in, and gets name and text from the same set.
    std::shared_lock<std::shared_mutex> read(m_DedicationLock);
    // The count is a public member, so the array's capacity is checked as well.
    if (nStar < 0 || nStar >= m_nStars || nStar >= kMaxStars) {
        strName.Empty();
        strText.Empty();
        return;
    }
    strName = m_strDedicationName[nStar];
    strText = m_strDedicationText[nStar];
}
