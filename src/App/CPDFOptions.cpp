#include "App/CPDFOptions.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CPDFOptions, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFFilePathKey, "PDFFilePath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFExportQualityKey, "PDFExportQuality", PropertyType::Integer, 300);
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFPageOptionKey, "PDFPageOption", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFPageStartKey, "PDFPageStart", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFPageEndKey, "PDFPageEnd", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFPageSizeKey, "PDFPageSize", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CPDFOptions::kPDFExportPathKey, "PDFExportPath", PropertyType::FilePath, QString());

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CPDFOptions::kPDFFilePathKey, QT_TRANSLATE_NOOP("CPDFOptions", "Save as"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Choose where to save the PDF file.  ")},
    {CPDFOptions::kPDFExportQualityKey, QT_TRANSLATE_NOOP("CPDFOptions", "PDF Output Quality"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Resolution to use for PDF export.  ")},
    // The page option is also announced when it arrives by loading or copying, so the page range
    // rows follow it.
    {CPDFOptions::kPDFPageOptionKey, QT_TRANSLATE_NOOP("CPDFOptions", "Print"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Choose the page range.  "), true},
    {CPDFOptions::kPDFPageStartKey, QT_TRANSLATE_NOOP("CPDFOptions", "From Page"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Enter the first page in the range to print.  ")},
    {CPDFOptions::kPDFPageEndKey, QT_TRANSLATE_NOOP("CPDFOptions", "To Page"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Enter the last page in the range to print.  ")},
    {CPDFOptions::kPDFPageSizeKey, QT_TRANSLATE_NOOP("CPDFOptions", "Page Size"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Set the page size for the PDF output.  ")},
    {CPDFOptions::kPDFExportPathKey, QT_TRANSLATE_NOOP("CPDFOptions", "PDF Output Path"),
     QT_TRANSLATE_NOOP("CPDFOptions", "Default path used for PDF export.  ")},
};

void SetChoices(qint32 key, const QStringList& texts, const QList<qint32>& values)
{
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    if (!descriptor)
        return;
    auto* editor = new CPropertyStringComboBoxEditor(texts, false, true);
    editor->SetItems(texts, values);
    descriptor->SetEditor(editor);
}

void SetValidator(qint32 key, int bottom, int top)
{
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
        descriptor->SetValidator(new CIntValidator(bottom, top));
}

void SetUpDescriptors()
{
    // The defaults of the two paths point into the program's folder in the user's documents,
    // which is made when it is missing.
    const QString documents = CFileUtils::GetUserDocumentsFolder(true);
    if (CPropertyRegisterItem* file = CPropertyManager::FindPropertyDescriptor(CPDFOptions::kPDFFilePathKey))
        file->defaultValue = QVariant(documents + QStringLiteral("Untitled.pdf"));
    if (CPropertyRegisterItem* folder = CPropertyManager::FindPropertyDescriptor(CPDFOptions::kPDFExportPathKey))
        folder->defaultValue = QVariant(documents);

    zv::ApplyKeyCaptions("CPDFOptions", kKeyTexts);

    SetChoices(CPDFOptions::kPDFExportQualityKey,
               {CPDFOptions::tr("Draft, smallest file (150 dpi)"), CPDFOptions::tr("Good (300 dpi)"),
                CPDFOptions::tr("High (600 dpi)"), CPDFOptions::tr("Best, largest file (1200 dpi)")},
               {150, 300, 600, 1200});
    SetValidator(CPDFOptions::kPDFExportQualityKey, 150, 1200);

    SetChoices(CPDFOptions::kPDFPageOptionKey,
               {CPDFOptions::tr("All"), CPDFOptions::tr("Selection"), CPDFOptions::tr("Range"),
                CPDFOptions::tr("Current")},
               {0, 1, 2, 3});

    // Values are QPageSize::PageSizeId; Executive is the 7.25 x 10.5 inch size.
    SetChoices(CPDFOptions::kPDFPageSizeKey,
               {CPDFOptions::tr("Letter (8.5\" x 11\")"), CPDFOptions::tr("Tabloid (11\" x 17\")"),
                CPDFOptions::tr("Legal (8.5\" x 14\")"), CPDFOptions::tr("Statement (5.5\" x 8.5\")"),
                CPDFOptions::tr("Executive (7.25\" x 10.5\")"), CPDFOptions::tr("A3 (11.69\" x 16.53\")"),
                CPDFOptions::tr("A4 (8.27\" x 11.69\")"), CPDFOptions::tr("A5 (5.83\" x 8.27\")"),
                CPDFOptions::tr("B4 (JIS) (10.12\" x 14.33\")"), CPDFOptions::tr("B5 (JIS) (7.16\" x 10.12\")")},
               {0, 30, 1, 74, 71, 6, 7, 8, 42, 43});

    SetValidator(CPDFOptions::kPDFPageStartKey, 1, 2147483647);
    SetValidator(CPDFOptions::kPDFPageEndKey, 1, 2147483647);
}

}  // namespace

CPDFOptions::CPDFOptions() { SetUp(); }

CPDFOptions::CPDFOptions(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUp();
}

void CPDFOptions::SetUp()
{
    static CFirstConstruction first;
    first.Run(SetUpDescriptors);

    ClearProperties();
    if (CEditPropertyItem* file = AddProperty(kPDFFilePathKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
        file->options.SetArg(FilePathTypeOptionName(), 2);  // choose a folder and a file to save
    AddProperty(kPDFExportQualityKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Pages"), QColor(), QColor(0xa0, 0xa0, 0xa4));
    for (const qint32 key : {kPDFPageOptionKey, kPDFPageStartKey, kPDFPageEndKey, kPDFPageSizeKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    if (CEditPropertyItem* folder = AddProperty(kPDFExportPathKey, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow))
        folder->remembered = true;
}

void CPDFOptions::UpdatePageRangeState()
{
    const bool range = GetIntProperty(kPDFPageOptionKey) == kPageOptionRange;
    NotifyPropertyState(kPDFPageStartKey, range);
    NotifyPropertyState(kPDFPageEndKey, range);
}

void CPDFOptions::PrepareEditProperties(CEditProperties* dialog)
{
    CDumbObject::PrepareEditProperties(dialog);
    UpdatePageRangeState();
}

void CPDFOptions::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || id->toInt() != kPDFPageOptionKey || !changed || !changed->toBool())
        return;
    if (control && control->toInt() == kNotifyLoaded)
        return;
    UpdatePageRangeState();
}

quint16 CPDFOptions::GetClassVersion() const { return 0; }

QPixmap CPDFOptions::GetClassIcon()
{
    return zv::ClassIcon<CPDFOptions>();
}

QString CPDFOptions::GetSourceFileName() { return QStringLiteral("App/"); }
