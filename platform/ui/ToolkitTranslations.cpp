#include "platform/ui/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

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

constexpr char kTranslatorName[] = "kp-toolkit-translations";

} // namespace

BOOL AfxLoadToolkitTranslations(LPCTSTR lpszLangTag)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pApp == nullptr)
        return FALSE;
    // The application owns the translator; the one loaded before goes.
    if (auto* pOld = pApp->findChild<QTranslator*>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(pOld);
        delete pOld;
    }
    const std::string_view tag = lpszLangTag != nullptr ? lpszLangTag : "";
    if (tag.empty() || tag == "en")
        return FALSE;
    QString file = QStringLiteral("qtbase_") + QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size()));
    for (const FileOfTag& entry : kFileOfTag)
        if (entry.tag == tag)
            file = QString::fromLatin1(entry.pszFile);
    auto* pTranslator = new QTranslator(pApp);
    pTranslator->setObjectName(QLatin1String(kTranslatorName));
    if (!pTranslator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(pTranslator)) {
        delete pTranslator;
        return FALSE;
    }
    return TRUE;
}
