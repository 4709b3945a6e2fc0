#include "platform/ui/ToolkitTranslations.h"

#include "platform/l10n/LaRuntime.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <cstring>
#include <string_view>

namespace {

// The language file's tags whose toolkit file has another name.
struct FileOfTag {
    std::string_view tag;
    const char* pszFile;
};
constexpr FileOfTag kFileOfTag[] = {
    {"pt", "qtbase_pt_BR"},
};

// The print dialog's texts (and those of the file dialog its "..." button opens) that the program's
// language file gives in place of the toolkit's: those the toolkit's files leave out, give in
// Brazilian Portuguese ("arquivo" beside the program's "ficheiro"), get wrong ("Lakalna
// datoteka", a third shift from 10:00 to 07:59, two buttons on one Alt letter) or word otherwise
// than the program (Czech "strana" beside its "stránka") in one of the program's languages. The English text is the language file's key.
struct ToolkitText {
    const char* pszContext;
    const char* pszText;
};
constexpr ToolkitText kToolkitTexts[] = {
    {"QPrintWidget", "Output &file:"},
    {"QPrintWidget", "&Name:"},
    {"QPrintDialog", "&Options >>"},
    {"QPrintDialog", "&Options <<"},
    {"QPrintDialog", "Print to File (PDF)"},
    {"QPrintDialog", "Local file"},
    {"QPrintDialog", "Write PDF file"},
    {"QPrintDialog", "Left to Right, Top to Bottom"},
    {"QPrintDialog", "Left to Right, Bottom to Top"},
    {"QPrintDialog", "Right to Left, Top to Bottom"},
    {"QPrintDialog", "Right to Left, Bottom to Top"},
    {"QPrintDialog", "Top to Bottom, Left to Right"},
    {"QPrintDialog", "Top to Bottom, Right to Left"},
    {"QPrintDialog", "Bottom to Top, Left to Right"},
    {"QPrintDialog", "Bottom to Top, Right to Left"},
    {"QPrintSettingsOutput", "Output Settings"},
    {"QPrintSettingsOutput", "Print range"},
    {"QPrintSettingsOutput", "Pages"},
    {"QPrintSettingsOutput", "Current Page"},
    {"QPrintSettingsOutput", "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
                             "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9."},
    {"QPrintSettingsOutput", "Page Set:"},
    {"QPrintSettingsOutput", "Pages from"},
    {"QPrintDialog", "All Pages"},
    {"QPrintDialog", "Odd Pages"},
    {"QPrintDialog", "Even Pages"},
    {"QPrintPropertiesWidget", "Page"},
    {"QPageSetupWidget", "Page size:"},
    {"QPageSetupWidget", "Pages per sheet:"},
    {"QPrintSettingsOutput", "Collate"},
    {"QPrintSettingsOutput", "Reverse"},
    {"QPrintSettingsOutput", "Color Mode"},
    {"QPrintSettingsOutput", "Color"},
    {"QPrintSettingsOutput", "Grayscale"},
    {"QPrintSettingsOutput", "Double Sided Printing"},
    {"QPrintSettingsOutput", "Off"},
    {"QPrintSettingsOutput", "Long side binding"},
    {"QPrintSettingsOutput", "Short side binding"},
    {"QPrintPropertiesDialog", "Printer Properties"},
    {"QPrintPropertiesDialog", "Job Options"},
    {"QPrintPropertiesWidget", "Advanced"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them."},
    {"QPageSetupWidget", "Orientation"},
    {"QPageSetupWidget", "Portrait"},
    {"QPageSetupWidget", "Landscape"},
    {"QPageSetupWidget", "Reverse landscape"},
    {"QPageSetupWidget", "Reverse portrait"},
    {"QPageSetupWidget", "Page Layout"},
    {"QPageSetupWidget", "Page order:"},
    {"QCupsJobWidget", "Job"},
    {"QCupsJobWidget", "Job Control"},
    {"QCupsJobWidget", "Job priority:"},
    {"QCupsJobWidget", "Scheduled printing:"},
    {"QCupsJobWidget", "Print Immediately"},
    {"QCupsJobWidget", "Hold Indefinitely"},
    {"QCupsJobWidget", "Day (06:00 to 17:59)"},
    {"QCupsJobWidget", "Night (18:00 to 05:59)"},
    {"QCupsJobWidget", "Second Shift (16:00 to 23:59)"},
    {"QCupsJobWidget", "Third Shift (00:00 to 07:59)"},
    {"QCupsJobWidget", "Weekend (Saturday to Sunday)"},
    {"QCupsJobWidget", "Specific Time"},
    {"QCupsJobWidget", "None"},
    {"QPrintDialog", "Print To File ..."},
    {"QFileDialog", "Look in:"},
    {"QFileDialog", "File &name:"},
    {"QFileDialog", "Files of type:"},
    {"QFileDialog", "All Files (*)"},
    {"QFileDialog", "&Save"},
    {"QPlatformTheme", "Save"},
    {"QFileDialog", "Back"},
    {"QFileDialog", "Forward"},
    {"QFileDialog", "Parent Directory"},
    {"QFileDialog", "Create New Folder"},
    {"QFileDialog", "List View"},
    {"QFileDialog", "Detail View"},
    {"QFileDialog", "&Rename"},
    {"QFileDialog", "&Delete"},
    {"QFileDialog", "Show &hidden files"},
    {"QFileDialog", "&New Folder"},
    {"QFileSystemModel", "Name"},
    {"QFileSystemModel", "Size"},
    {"QFileSystemModel", "Type"},
    {"QFileSystemModel", "Date Modified"},
};

// Answers the texts above from the program's language file, in its current language; every other
// text goes on to the toolkit's own file.
class CProgramWordsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* pszContext, const char* pszSource, const char* /*pszDisambiguation*/,
                      int /*n*/) const override
    {
        if (pszContext == nullptr || pszSource == nullptr)
            return {};
        for (const ToolkitText& row : kToolkitTexts)
            if (std::strcmp(row.pszContext, pszContext) == 0 && std::strcmp(row.pszText, pszSource) == 0)
                return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(row.pszText)));
        return {};
    }
    bool isEmpty() const override { return false; }
};

constexpr char kTranslatorName[] = "kp-toolkit-translations";
constexpr char kProgramWordsName[] = "kp-toolkit-program-words";

// The application owns the translators; the ones installed before go.
void RemoveTranslator(QCoreApplication* pApp, const char* pszName)
{
    if (auto* pOld = pApp->findChild<QTranslator*>(QLatin1String(pszName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(pOld);
        delete pOld;
    }
}

} // namespace

BOOL AfxLoadToolkitTranslations(LPCTSTR lpszLangTag)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pApp == nullptr)
        return FALSE;
    RemoveTranslator(pApp, kProgramWordsName);
    RemoveTranslator(pApp, kTranslatorName);
    const std::string_view tag = lpszLangTag != nullptr ? lpszLangTag : "";
    if (tag.empty() || tag == "en")
        return FALSE;
    QString file = QStringLiteral("qtbase_") + QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size()));
    for (const FileOfTag& entry : kFileOfTag)
        if (entry.tag == tag)
            file = QString::fromLatin1(entry.pszFile);
    auto* pTranslator = new QTranslator(pApp);
    pTranslator->setObjectName(QLatin1String(kTranslatorName));
    BOOL bLoaded = TRUE;
    if (!pTranslator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(pTranslator)) {
        delete pTranslator;
        bLoaded = FALSE;
    }
    // Installed last, so asked first.
    auto* pProgramWords = new CProgramWordsTranslator(pApp);
    pProgramWords->setObjectName(QLatin1String(kProgramWordsName));
    QCoreApplication::installTranslator(pProgramWords);
    return bLoaded;
}
