// The toolkit's own dialogs speak each language of the program: its print dialog's Print button,
// once the toolkit's translations for the language are loaded, and English again without them.

#include "platform/l10n/CLanguageFile.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/ToolkitTranslations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>

#include <set>
#include <string>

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

class ToolkitTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override { AfxLoadToolkitTranslations(""); }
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
