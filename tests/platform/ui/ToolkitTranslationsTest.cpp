// The toolkit's own dialogs speak each language of the program: its print dialog's Print button,
// once the toolkit's translations for the language are loaded, and English again without them; the
// print dialog's texts that the toolkit's files give in Brazilian Portuguese or get wrong, in the
// program's own words; and no two of a window's texts take the same Alt letter.

#include "platform/l10n/CLanguageFile.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/ToolkitTranslations.h"
#include "tests/common/AltLetters.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

QString PrintButtonText()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    auto* pButtons = dialog.findChild<QDialogButtonBox*>();
    for (QAbstractButton* pButton : pButtons != nullptr ? pButtons->buttons() : QList<QAbstractButton*>())
        if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
            return pButton->text();
    return {};
}

// Every text a widget and its children show: labels, buttons, group and tab titles, list items,
// tool tips and window titles.
void CollectTexts(const QWidget* pWidget, std::set<std::string>& texts)
{
    QList<const QWidget*> widgets{pWidget};
    for (const QWidget* pChild : pWidget->findChildren<QWidget*>())
        widgets.append(pChild);
    for (const QWidget* w : widgets) {
        texts.insert(w->windowTitle().toStdString());
        texts.insert(w->toolTip().toStdString());
        if (auto* pLabel = qobject_cast<const QLabel*>(w))
            texts.insert(pLabel->text().toStdString());
        if (auto* pButton = qobject_cast<const QAbstractButton*>(w))
            texts.insert(pButton->text().toStdString());
        if (auto* pGroup = qobject_cast<const QGroupBox*>(w))
            texts.insert(pGroup->title().toStdString());
        if (auto* pCombo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < pCombo->count(); ++i)
                texts.insert(pCombo->itemText(i).toStdString());
        if (auto* pTabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < pTabs->count(); ++i)
                texts.insert(pTabs->tabText(i).toStdString());
    }
    texts.erase("");
}

// A window's texts by the window: the print dialog, without and with its options, the printer's
// properties, the "..." file dialog and that dialog's context menu.
using WindowTexts = std::map<std::string, std::set<std::string>>;

// Clicks a button that opens a modal dialog, adds that dialog's texts (and its context menu's) and
// closes it.
void CollectOpenedDialogWindows(QAbstractButton* pButton, const char* pszName, WindowTexts& windows)
{
    ASSERT_NE(pButton, nullptr);
    bool bSeen = false;
    QTimer::singleShot(0, [&] {
        if (auto* pShown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            bSeen = true;
            CollectTexts(pShown, windows[pszName]);
            // The context menu of the file dialog's list: its actions are made with the dialog.
            if (qobject_cast<QFileDialog*>(pShown) != nullptr)
                for (const QAction* pAction : pShown->findChildren<QAction*>())
                    if (pAction->objectName().startsWith(QLatin1String("qt_")) && !pAction->text().isEmpty())
                        windows[std::string(pszName) + "'s context menu"].insert(pAction->text().toStdString());
            pShown->reject();
        }
    });
    pButton->click();
    EXPECT_TRUE(bSeen) << pszName;
}

WindowTexts PrintDialogWindows()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // The printer's place and kind are filled in as the dialog shows.
    dialog.show();
    WindowTexts windows;
    CollectTexts(&dialog, windows["the print dialog"]);
    // Its options button shows the options below, under a text of its own.
    for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
        if (pButton->text().endsWith(QLatin1String(">>")))
            pButton->click();
    CollectTexts(&dialog, windows["the print dialog with its options"]);
    CollectOpenedDialogWindows(dialog.findChild<QAbstractButton*>(QLatin1String("properties")),
                               "the printer's properties", windows);
    CollectOpenedDialogWindows(dialog.findChild<QAbstractButton*>(QLatin1String("fileBrowser")), "the file dialog",
                               windows);
    return windows;
}

// The texts of all those windows together.
std::set<std::string> PrintDialogTexts()
{
    std::set<std::string> texts;
    for (const auto& [window, shown] : PrintDialogWindows())
        texts.insert(shown.begin(), shown.end());
    return texts;
}

class ToolkitTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AfxLoadToolkitTranslations("");
        LaInit(GetProgramDataPath("kovraplanetarium.la"), "", 0x0409);
    }
};

} // namespace

TEST_F(ToolkitTranslationsTest, EveryLanguageOfTheProgramGetsTheToolkitsTexts)
{
    struct Row {
        const char* tag;
        const char* print; // the print dialog's Print button
    };
    const Row rows[] = {
        {"en", "&Print"},    {"fr", "Im&primer"}, {"es", "Im&primir"}, {"ru", "&Печать"},  {"hr", "&Ispiši"},
        {"pt", "&Imprimir"}, {"cs", "&Tisk"},     {"it", "Stam&pa"},   {"de", "&Drucken"},
    };
    std::set<std::string> tags;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        tags.insert(row.tag);
        EXPECT_EQ(AfxLoadToolkitTranslations(row.tag), std::string(row.tag) != "en");
        EXPECT_EQ(PrintButtonText().toStdString(), row.print);
    }
    // The languages the program speaks are those above.
    CLanguageFile file;
    ASSERT_TRUE(file.Load(GetProgramDataPath("kovraplanetarium.la").Str()));
    for (const LanguageInfo& language : file.Languages())
        EXPECT_EQ(tags.count(language.m_strTag), 1u) << language.m_strTag;
}

TEST_F(ToolkitTranslationsTest, AnotherLanguageReplacesTheOneBefore)
{
    ASSERT_TRUE(AfxLoadToolkitTranslations("fr"));
    ASSERT_TRUE(AfxLoadToolkitTranslations("de"));
    EXPECT_EQ(PrintButtonText().toStdString(), "&Drucken");
    EXPECT_FALSE(AfxLoadToolkitTranslations("en"));
    EXPECT_EQ(PrintButtonText().toStdString(), "&Print");
}

TEST_F(ToolkitTranslationsTest, ThePrintDialogSpeaksTheProgramsWordsWhereTheToolkitsFileIsBrazilianOrWrong)
{
    struct Row {
        const char* tag;
        WORD wLangId;
        std::vector<std::string> shown;     // among the dialogs' texts
        std::vector<std::string> notShown;  // in none of them
    };
    const Row rows[] = {
        // The toolkit's Portuguese is Brazilian: "arquivo", "layout", "tarefa", "salvar".
        {"pt",
         0x0816,
         {"&Ficheiro de saída:", "Ficheiro local", "Imprimir para ficheiro (PDF)", "Escrever um ficheiro PDF",
          "Definições de saída", "Ordem inversa", "Tons de cinzento", "Esquema de página", "Opções do trabalho",
          "&Imprimir", "Imprimir para ficheiro...", "&Nome do ficheiro:", "Todos os ficheiros (*)", "&Guardar"},
         {"rquivo", "Layout", "tarefa", "Configurações", "Inverter", "Salvar"}},
        // The toolkit's Croatian has "Lakalna datoteka", "Datoteka izrade", "Prijelom stranice" (a
        // page break), "Lijevo na desno" and the familiar "Preokreni redoslijed", and leaves the file
        // dialog English.
        {"hr",
         0x041A,
         {"Izlazna &datoteka:", "Lokalna datoteka", "Ispis u datoteku (PDF)", "Postavke izlaza", "Obrnuti redoslijed",
          "Raspored stranica", "Slijeva nadesno, odozgo prema dolje", "Ispiši odmah", "&Ispiši", "Ispis u datoteku...",
          "&Naziv datoteke:", "Sve datoteke (*)", "&Spremi"},
         {"Lakalna", "izrade", "izradu", "Prijelom", "Lijevo na", "Preokreni", "trenutno", "File", "Look in"}},
        // The toolkit's Spanish says "fichero" for the output and in the file dialog, the program
        // "archivo".
        {"es", 0x0C0A, {"&Archivo de salida:", "Archivo local", "&Nombre de archivo:"}, {"ichero"}},
        // The toolkit's French leaves out the properties dialog's title and misnames the range.
        {"fr", 0x040C, {"Propriétés de l'imprimante", "Plage d'impression"}, {"Imprimer la sélection"}},
        // The toolkit's Czech gives the third shift as starting at 10:00, and says "strana" for a
        // page where the program says "stránka".
        {"cs",
         0x0405,
         {"Třetí směna (00:00 až 07:59)", "Stránky od", "Všechny stránky", "Liché stránky", "Stránka",
          "Velikost stránky:", "Stránek na list:"},
         {"(10:00", "Strany od", "Všechny strany", "Liché strany", "Strana", "Velikost stran:", "Stran na list:"}},
        // The toolkit's German names the options' button "Einstellungen" and their tab "Optionen".
        {"de", 0x0407, {"&Optionen >>", "&Optionen <<", "Optionen"}, {"Einstellungen >>", "Einstellungen <<"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", row.wLangId));
        ASSERT_EQ(std::string(LaGetCurrentLangTag()), row.tag);
        EXPECT_TRUE(AfxLoadToolkitTranslations(row.tag));
        const std::set<std::string> texts = PrintDialogTexts();
        for (const std::string& text : row.shown)
            EXPECT_EQ(texts.count(text), 1u) << text;
        for (const std::string& part : row.notShown)
            for (const std::string& text : texts)
                EXPECT_EQ(text.find(part), std::string::npos) << text;
    }
}

TEST_F(ToolkitTranslationsTest, NoTwoTextsOfAToolkitWindowTakeTheSameAltLetterInAnyLanguage)
{
    CLanguageFile file;
    ASSERT_TRUE(file.Load(GetProgramDataPath("kovraplanetarium.la").Str()));
    ASSERT_FALSE(file.Languages().empty());
    for (const LanguageInfo& language : file.Languages()) {
        SCOPED_TRACE(language.m_strTag);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", language.m_wLangId));
        AfxLoadToolkitTranslations(language.m_strTag.c_str());
        const WindowTexts windows = PrintDialogWindows();
        // Every window is looked at.
        ASSERT_EQ(windows.size(), 5u);
        for (const auto& [window, texts] : windows) {
            CAltLetters taken;
            for (const std::string& text : texts) {
                const std::string earlier = taken.Take(text);
                EXPECT_TRUE(earlier.empty())
                    << window << ": \"" << earlier << "\" and \"" << text << "\" take one Alt letter";
            }
            // The printer's properties take no letters; the other windows several.
            EXPECT_TRUE(taken.Count() >= 2u || window == "the printer's properties") << window;
        }
    }
}
