// The search dialog of the method archive over a catalogue of its own: a table with no row never
// stands alone, a line under it says why (no archive yet, or none matching the words searched),
// and Extract waits for a row.

#include "App/SearchArchive.h"

#include "StateModel/Methods/ArchiveCatalogueModel.h"
#include "StateModel/Methods/CArchiveMethod.h"
#include "StateModel/Methods/MethodLibraryFixture.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class SearchArchive : public methodtest::MethodLibraryFixture
{
protected:
    void SetUp() override
    {
        MethodLibraryFixture::SetUp();
        manager.SetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey,
                                  root.path() + QStringLiteral("/Archived Projects"), CPropertyManager::kSilent);
    }
    // The label's text when it is shown; empty when it is hidden.
    static QString Shown(const CSearchArchive& dialog)
    {
        return dialog.GetEmptyLabel()->isHidden() ? QString() : dialog.GetEmptyLabel()->text();
    }

    CManualClockGuard clock{QDateTime(QDate(2024, 3, 7), QTime(10, 0))};
    CScriptedPromptGuard prompts;
};

TEST_F(SearchArchive, AnEmptyTableSaysWhyAndRowsTakeTheLineAway)
{
    {
        CArchiveMethod archive(&manager);
        ASSERT_TRUE(archive.IsCatalogueOpen());
        CSearchArchive dialog(nullptr, &archive);
        EXPECT_EQ(dialog.GetModel()->rowCount(), 0);
        EXPECT_TRUE(Shown(dialog).startsWith(QStringLiteral("The archive holds no project yet."))) << Shown(dialog).toStdString();
        EXPECT_FALSE(dialog.GetExtractButton()->isEnabled());
    }
    CArchiveMethod archive(&manager);
    ASSERT_TRUE(archive.AddCatalogueRecord(QStringLiteral("Assay"), QStringLiteral("Assay 2024-Mar-01.zip"),
                                           root.path(), QStringLiteral("patient9 panelB"), {QStringLiteral("Tube1.fcs")}));
    CSearchArchive dialog(nullptr, &archive);
    EXPECT_EQ(dialog.GetModel()->rowCount(), 1);
    EXPECT_EQ(Shown(dialog), QString());

    const struct
    {
        const char* tags;
        int rows;
        const char* says;  // the start of the line under an empty table
    } searches[] = {
        {"patient12", 0, "No archive matches these words."},
        {"panelB", 1, ""},
        {"panelC tube9", 0, "No archive matches these words."},
        {"", 1, ""},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.tags);
        dialog.GetTagsField()->setText(QString::fromLatin1(search.tags));
        dialog.Search();
        EXPECT_EQ(dialog.GetModel()->rowCount(), search.rows);
        EXPECT_EQ(dialog.GetExtractButton()->isEnabled(), search.rows > 0);
        if (search.rows > 0)
            EXPECT_EQ(Shown(dialog), QString());
        else
            EXPECT_TRUE(Shown(dialog).startsWith(QString::fromLatin1(search.says))) << Shown(dialog).toStdString();
    }
}

}  // namespace
