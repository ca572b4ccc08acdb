// The PDF export options: the keys with their texts and choice tables, the proposal of a fresh
// object, the page range rows that follow the page option, and the folder of PDF files that is
// kept in the program settings and survives a reset.

#include "App/CPDFOptions.h"

#include "support/PreferencesFixture.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"

#include <gtest/gtest.h>

#include <QtGui/QPageSize>

namespace {

const CPropertyStringComboBoxEditor* ChoicesOf(qint32 key)
{
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    return descriptor ? dynamic_cast<const CPropertyStringComboBoxEditor*>(descriptor->GetEditor()) : nullptr;
}

bool IsEnabled(const CPDFOptions& options, qint32 key)
{
    const CEditPropertyItem* item = options.FindPropertyItem(key);
    return item && item->enabled;
}

}  // namespace

TEST(PDFOptions, KeysCarryTheirTypesDefaultsAndTexts)
{
    CPDFOptions options;  // the first construction fills in the descriptors
    const QString documents = CFileUtils::GetUserDocumentsFolder(false);
    struct Case
    {
        qint32 key;
        const char* name;
        qint32 type;
        QVariant defaultValue;
        const char* prompt;
        const char* description;
    };
    const Case cases[] = {
        {CPDFOptions::kPDFFilePathKey, "PDFFilePath", 11, documents + "Untitled.pdf", "Save as",
         "Choose where to save the PDF file.  "},
        {CPDFOptions::kPDFExportQualityKey, "PDFExportQuality", 1, 300, "PDF Output Quality",
         "Resolution to use for PDF export.  "},
        {CPDFOptions::kPDFPageOptionKey, "PDFPageOption", 17, 0, "Print", "Choose the page range.  "},
        {CPDFOptions::kPDFPageStartKey, "PDFPageStart", 1, 1, "From Page", "Enter the first page in the range to print.  "},
        {CPDFOptions::kPDFPageEndKey, "PDFPageEnd", 1, 1, "To Page", "Enter the last page in the range to print.  "},
        {CPDFOptions::kPDFPageSizeKey, "PDFPageSize", 17, 0, "Page Size", "Set the page size for the PDF output.  "},
        {CPDFOptions::kPDFExportPathKey, "PDFExportPath", 11, documents, "PDF Output Path",
         "Default path used for PDF export.  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(c.key);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->keyName, QString::fromLatin1(c.name));
        EXPECT_EQ(descriptor->typeCode, c.type);
        EXPECT_EQ(descriptor->defaultValue.toString(), c.defaultValue.toString());
        EXPECT_EQ(descriptor->alias, QString::fromLatin1(c.prompt));
        EXPECT_EQ(descriptor->prompt, QString::fromLatin1(c.description));
    }
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CPDFOptions::kPDFPageOptionKey)->notifyChanges);

    const CPropertyStringComboBoxEditor* quality = ChoicesOf(CPDFOptions::kPDFExportQualityKey);
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->GetItems(), (QStringList{"Draft, smallest file (150 dpi)", "Good (300 dpi)", "High (600 dpi)",
                                                "Best, largest file (1200 dpi)"}));
    EXPECT_EQ(quality->GetItemValues(), (QList<qint32>{150, 300, 600, 1200}));
    const CPropertyStringComboBoxEditor* pageOption = ChoicesOf(CPDFOptions::kPDFPageOptionKey);
    ASSERT_NE(pageOption, nullptr);
    EXPECT_EQ(pageOption->GetItems(), (QStringList{"All", "Selection", "Range", "Current"}));
    EXPECT_EQ(pageOption->GetItemValues(), (QList<qint32>{0, 1, 2, 3}));

    // Quality is bounded whatever is typed; the page numbers start at 1.
    auto* qualityValidator = dynamic_cast<QIntValidator*>(options.GetPropertyValidator(CPDFOptions::kPDFExportQualityKey));
    ASSERT_NE(qualityValidator, nullptr);
    EXPECT_EQ(qualityValidator->bottom(), 150);
    EXPECT_EQ(qualityValidator->top(), 1200);
    for (const qint32 key : {CPDFOptions::kPDFPageStartKey, CPDFOptions::kPDFPageEndKey}) {
        auto* validator = dynamic_cast<QIntValidator*>(options.GetPropertyValidator(key));
        ASSERT_NE(validator, nullptr);
        EXPECT_EQ(validator->bottom(), 1);
        EXPECT_EQ(validator->top(), 2147483647);
    }
}

TEST(PDFOptions, EveryPageSizeChoiceIsTheQtPageSizeOfItsText)
{
    CPDFOptions options;
    const CPropertyStringComboBoxEditor* sizes = ChoicesOf(CPDFOptions::kPDFPageSizeKey);
    ASSERT_NE(sizes, nullptr);
    struct Case
    {
        const char* text;
        qint32 value;
        double widthInches;
        double heightInches;
    };
    const Case cases[] = {
        {"Letter (8.5\" x 11\")", 0, 8.5, 11},         {"Tabloid (11\" x 17\")", 30, 11, 17},
        {"Legal (8.5\" x 14\")", 1, 8.5, 14},          {"Statement (5.5\" x 8.5\")", 74, 5.5, 8.5},
        {"Executive (7.25\" x 10.5\")", 71, 7.25, 10.5}, {"A3 (11.69\" x 16.53\")", 6, 11.69, 16.54},
        {"A4 (8.27\" x 11.69\")", 7, 8.27, 11.69},       {"A5 (5.83\" x 8.27\")", 8, 5.83, 8.27},
        {"B4 (JIS) (10.12\" x 14.33\")", 42, 10.12, 14.33}, {"B5 (JIS) (7.16\" x 10.12\")", 43, 7.17, 10.12},
    };
    ASSERT_EQ(sizes->GetItems().size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sizes->GetItems().at(i), QString::fromUtf8(c.text));
        EXPECT_EQ(sizes->GetItemValues().at(i), c.value);
        const QPageSize page(QPageSize::PageSizeId(c.value));
        const QSizeF inches = page.size(QPageSize::Inch);
        EXPECT_NEAR(inches.width(), c.widthInches, 0.011);
        EXPECT_NEAR(inches.height(), c.heightInches, 0.011);
    }
}

TEST(PDFOptions, AFreshObjectProposesItsDefaultsWithThePageRangeDisabled)
{
    CPDFOptions options(QStringLiteral("PDF Output Options"), QString());
    options.PrepareEditProperties(nullptr);

    EXPECT_EQ(options.GetStringProperty(CPDFOptions::kPDFFilePathKey),
              CFileUtils::GetUserDocumentsFolder(false) + QStringLiteral("Untitled.pdf"));
    EXPECT_EQ(ChoicesOf(CPDFOptions::kPDFExportQualityKey)->TextOfValue(options.GetPropertyValue(CPDFOptions::kPDFExportQualityKey)),
              QStringLiteral("Good (300 dpi)"));
    EXPECT_EQ(ChoicesOf(CPDFOptions::kPDFPageOptionKey)->TextOfValue(options.GetPropertyValue(CPDFOptions::kPDFPageOptionKey)),
              QStringLiteral("All"));
    EXPECT_EQ(ChoicesOf(CPDFOptions::kPDFPageSizeKey)->TextOfValue(options.GetPropertyValue(CPDFOptions::kPDFPageSizeKey)),
              QStringLiteral("Letter (8.5\" x 11\")"));
    EXPECT_FALSE(IsEnabled(options, CPDFOptions::kPDFPageStartKey));
    EXPECT_FALSE(IsEnabled(options, CPDFOptions::kPDFPageEndKey));

    // The dialog rows: file, quality, the heading "Pages", the page rows, and the hidden folder.
    const QList<CEditPropertyItem*>& items = options.GetPropertyItems();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.at(0)->propertyId, CPDFOptions::kPDFFilePathKey);
    const QVariant* pathType = CPropertyManager::GetItemOption(items.at(0), CPropertyManager::FilePathTypeOptionName());
    ASSERT_NE(pathType, nullptr);
    EXPECT_EQ(pathType->toInt(), 2);
    EXPECT_EQ(items.at(1)->propertyId, CPDFOptions::kPDFExportQualityKey);
    EXPECT_EQ(items.at(2)->kind, CEditPropertyItem::HeadingRow);
    EXPECT_EQ(items.at(2)->headerText.trimmed(), QStringLiteral("Pages"));
    EXPECT_FALSE(items.at(2)->lineColor.isValid());
    EXPECT_EQ(items.at(2)->fillColor, QColor(0xa0, 0xa0, 0xa4));
    const qint32 pageKeys[] = {CPDFOptions::kPDFPageOptionKey, CPDFOptions::kPDFPageStartKey, CPDFOptions::kPDFPageEndKey,
                               CPDFOptions::kPDFPageSizeKey};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items.at(3 + i)->propertyId, pageKeys[i]);
        EXPECT_EQ(items.at(3 + i)->lockState, CEditPropertyItem::Unlocked);
    }
    EXPECT_EQ(items.at(7)->propertyId, CPDFOptions::kPDFExportPathKey);
    EXPECT_EQ(items.at(7)->lockState, CEditPropertyItem::Hidden);
    EXPECT_TRUE(items.at(7)->remembered);
}

TEST(PDFOptions, OnlyTheRangeOptionEnablesFromPageAndToPage)
{
    CPDFOptions options;
    options.PrepareEditProperties(nullptr);
    struct Step
    {
        qint32 option;
        bool enabled;
    };
    for (const Step step : {Step{2, true}, Step{0, false}, Step{2, true}, Step{1, false}, Step{2, true}, Step{3, false}}) {
        SCOPED_TRACE(step.option);
        options.SetIntProperty(CPDFOptions::kPDFPageOptionKey, step.option, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(IsEnabled(options, CPDFOptions::kPDFPageStartKey), step.enabled);
        EXPECT_EQ(IsEnabled(options, CPDFOptions::kPDFPageEndKey), step.enabled);
    }

    // A value read from a settings file leaves the rows as they are until the dialog opens.
    options.SetIntProperty(CPDFOptions::kPDFPageOptionKey, 2, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(options.GetIntProperty(CPDFOptions::kPDFPageOptionKey), 2);
    EXPECT_FALSE(IsEnabled(options, CPDFOptions::kPDFPageStartKey));
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), CPDFOptions::kPDFPageOptionKey);
    packet.SetArg(QStringLiteral("PropChanged"), true);
    packet.SetArg(QStringLiteral("NotifyControl"), 4);
    options.OnPropertyChanged(&packet);
    EXPECT_FALSE(IsEnabled(options, CPDFOptions::kPDFPageEndKey));
    options.PrepareEditProperties(nullptr);
    EXPECT_TRUE(IsEnabled(options, CPDFOptions::kPDFPageStartKey));
    EXPECT_TRUE(IsEnabled(options, CPDFOptions::kPDFPageEndKey));
}

TEST(PDFOptions, TheFolderOfPdfFilesSurvivesAResetAndARestart)
{
    preftest::CPreferencesFixture fixture({});
    const QString folder = fixture.folder.path() + QStringLiteral("/Reports/");
    {
        auto* options = new CPDFOptions(QStringLiteral("PDF Output Options"), QString());
        fixture.root->AddChild(options);
        options->SetStringProperty(CPDFOptions::kPDFExportPathKey, folder, CPropertyManager::kNotifyAlways);
        options->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 600, CPropertyManager::kNotifyAlways);
        options->ResetPropertiesToDefaults();
        EXPECT_EQ(options->GetIntProperty(CPDFOptions::kPDFExportQualityKey), 300);
        EXPECT_EQ(options->GetStringProperty(CPDFOptions::kPDFExportPathKey), folder);
        options->ExchangeSettings(false, QString());
        fixture.root->DeleteChild(options, false, false);
    }
    auto* again = new CPDFOptions(QStringLiteral("PDF Output Options"), QString());
    EXPECT_NE(again->GetStringProperty(CPDFOptions::kPDFExportPathKey), folder);
    fixture.root->AddChild(again);  // joining the tree reads the remembered values
    EXPECT_EQ(again->GetStringProperty(CPDFOptions::kPDFExportPathKey), folder);
    EXPECT_EQ(again->GetIntProperty(CPDFOptions::kPDFExportQualityKey), 300);
}
