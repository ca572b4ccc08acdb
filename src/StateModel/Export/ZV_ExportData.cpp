#include "StateModel/Export/ZV_ExportData.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Export/ModelDocumentAccess.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "filesystem/CBuffer.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

using Export = CZV_ExportData;

ZV_REGISTER_PROPERTY_KEY(Export::kExportAllParametersKey, "ExportAllParameters", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Export::kExportAutoCalculateKey, "ExportAutoCalculate", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportAutoCreateSDKey, "ExportAutoCreateSD", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(Export::kExportAutoCreateStateResolutionKey, "ExportAutoCreateStateResolution",
                         PropertyType::Integer, 500);
ZV_REGISTER_PROPERTY_KEY(Export::kExportBootStrapRawDataKey, "ExportBootStrapRawData", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Export::kExportCellTypeIndexKey, "ExportCellTypeIndex", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportDataPathKey, "ExportDataPath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(Export::kExportDesiredYieldKey, "ExportDesiredYield", PropertyType::Real, 90.0);
ZV_REGISTER_PROPERTY_KEY(Export::kExportEndTitrationKey, "ExportEndTitration", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(Export::kExportFileIndexKey, "ExportFileIndex", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportFilesKey, "ExportFiles", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Export::kExportInitModelAfterMergeKey, "ExportInitModelAfterMerge", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportKeywordKey, "ExportKeyword", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Export::kExportKeywordModeKey, "ExportKeywordMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Export::kExportKeywordValueContinuousKey, "ExportKeywordValueContinuous", PropertyType::Switch,
                         true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportMakeResPowerOfTwoKey, "ExportMakeResPowerOfTwo", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportMaximumResolutionKey, "ExportMaximumResolution", PropertyType::Integer, 2000);
ZV_REGISTER_PROPERTY_KEY(Export::kExportModeKey, "ExportMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Export::kExportSampleSizeKey, "ExportSampleSize", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(Export::kExportStartTitrationKey, "ExportStartTitration", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Export::kExportTitrationDistributionKey, "ExportTitrationDistribution", PropertyType::Switch,
                         true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportTitrationNumberKey, "ExportTitrationNumber", PropertyType::Integer, 12);
ZV_REGISTER_PROPERTY_KEY(Export::kExportTotalEventsKey, "ExportTotalEvents", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CZV_ExportData, CSmartObject);

namespace {

#define ZV_EXPORT_TEXT(text) QT_TRANSLATE_NOOP("CZV_ExportData", text)
constexpr zv::KeyCaption kExportTexts[] = {
    {Export::kExportAllParametersKey, ZV_EXPORT_TEXT("Measurements to Export"),
     ZV_EXPORT_TEXT("Measurements that will be included in the export.")},
    {Export::kExportAutoCalculateKey, ZV_EXPORT_TEXT("Auto Calculate"),
     ZV_EXPORT_TEXT("If true, will automatically calculate the resolution and threshold to satisfy the desired yield.")},
    {Export::kExportAutoCreateSDKey, ZV_EXPORT_TEXT("Auto Create Model SD or Linespread"),
     ZV_EXPORT_TEXT("Controls the spot size for the merging process. A normal value is close to 2 SDs.")},
    {Export::kExportAutoCreateStateResolutionKey, ZV_EXPORT_TEXT("Auto Create Model Resolution"),
     ZV_EXPORT_TEXT("User higher values for more parameters.  Higher values slow down the merging process.")},
    {Export::kExportBootStrapRawDataKey, ZV_EXPORT_TEXT("Bootstrap Raw Data"),
     ZV_EXPORT_TEXT("Adds a normally distributed number to the raw data before storage.  SD comes from the matching parameter database, SDForLog.")},
    {Export::kExportCellTypeIndexKey, ZV_EXPORT_TEXT("Export Cell Type Index"),
     ZV_EXPORT_TEXT("If true, add a parameter for the cell type index classification.")},
    {Export::kExportDataPathKey, ZV_EXPORT_TEXT("Export Path"), ZV_EXPORT_TEXT("Exported file's data path")},
    {Export::kExportDesiredYieldKey, ZV_EXPORT_TEXT("Desired Yield"),
     ZV_EXPORT_TEXT("If Auto Calculate is true, finds the threshold and resolution to give a desired yield.")},
    {Export::kExportEndTitrationKey, ZV_EXPORT_TEXT("Ending titration number"),
     ZV_EXPORT_TEXT("Ending titration number.  Second file randomly doped into the first.")},
    {Export::kExportFileIndexKey, ZV_EXPORT_TEXT("Export File Index"),
     ZV_EXPORT_TEXT("If true, add a parameter for the file index classification.")},
    {Export::kExportFilesKey, ZV_EXPORT_TEXT("Files to Merge"), ZV_EXPORT_TEXT("Files that will be processed.")},
    {Export::kExportInitModelAfterMergeKey, ZV_EXPORT_TEXT("Init Model After Merge"),
     ZV_EXPORT_TEXT("If true, initialize the model after the merging process has finished.")},
    {Export::kExportKeywordKey, ZV_EXPORT_TEXT("Keyword for New Measurement"),
     ZV_EXPORT_TEXT("Enter the keyword to use for the new measurement values.")},
    {Export::kExportKeywordModeKey, ZV_EXPORT_TEXT("Measurement from Keyword"),
     ZV_EXPORT_TEXT("Enable to include a new measurement based on the selected keyword.")},
    {Export::kExportKeywordValueContinuousKey, ZV_EXPORT_TEXT("Continuous Value"),
     ZV_EXPORT_TEXT("Enable to make the keyword value continuous from preceding and following keyword values.")},
    {Export::kExportMakeResPowerOfTwoKey, ZV_EXPORT_TEXT("Power of Two Resolution"),
     ZV_EXPORT_TEXT("Check to make all calculated resolutions a power of two.")},
    {Export::kExportMaximumResolutionKey, ZV_EXPORT_TEXT("Maximum Auto Create Resolution"),
     ZV_EXPORT_TEXT("Maximum resoluton to try for the Auto Create Model option.")},
    {Export::kExportModeKey, ZV_EXPORT_TEXT("Export Mode"), ZV_EXPORT_TEXT("Choose the type of exporting to do."), true},
    {Export::kExportSampleSizeKey, ZV_EXPORT_TEXT("Events Per File"),
     ZV_EXPORT_TEXT("Maximum number of events to include from each file.  (<= 0 for all events)")},
    {Export::kExportStartTitrationKey, ZV_EXPORT_TEXT("Starting titration number"),
     ZV_EXPORT_TEXT("Beginning titration number.  Second file randomly doped into the first.")},
    {Export::kExportTitrationDistributionKey, ZV_EXPORT_TEXT("Titration Distribution"),
     ZV_EXPORT_TEXT("Pick linear or logarithmically distributed titrations.")},
    {Export::kExportTitrationNumberKey, ZV_EXPORT_TEXT("Number of Titrations"),
     ZV_EXPORT_TEXT("Number of titrations to do.  Creates a file for each titration.")},
    {Export::kExportTotalEventsKey, ZV_EXPORT_TEXT("Total Events"),
     ZV_EXPORT_TEXT("The total number of events that will be in the exported file.")},
};
#undef ZV_EXPORT_TEXT

void SetUpExportDescriptors()
{
    zv::ApplyKeyCaptions("CZV_ExportData", kExportTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    if (CPropertyRegisterItem* item = d(Export::kExportAllParametersKey))
        item->SetEditor(CPropertyEditorFactory::CreateActionEditor(Export::tr("Measurements..."), false));
    // The two lists are filled when the dialog is prepared.
    for (const qint32 key : {Export::kExportFilesKey, Export::kExportKeywordKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor({}, false, false));
    }
    if (CPropertyRegisterItem* item = d(Export::kExportModeKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor({Export::tr("Concatenate Files")}, false, true));
    // What a user may type: the real keys with two decimals, the integer keys within their ranges
    // (an open end where the key has no bound).
    const std::pair<qint32, double> realTops[] = {{Export::kExportAutoCreateSDKey, 10.0},
                                                  {Export::kExportDesiredYieldKey, 100.0}};
    for (const auto& [key, top] : realTops) {
        if (CPropertyRegisterItem* item = d(key)) {
            item->SetTextConversion(new CPropertyTextConversion(key, 2));
            item->SetValidator(new CDoubleValidator(0.0, top, 2));
        }
    }
    struct IntegerRange
    {
        qint32 key;
        int bottom;
        int top;
    };
    const IntegerRange integerRanges[] = {
        {Export::kExportAutoCreateStateResolutionKey, 2, CIntValidator::kNoTop},
        {Export::kExportEndTitrationKey, 0, 1000000},
        {Export::kExportMaximumResolutionKey, 2, CIntValidator::kNoTop},
        {Export::kExportSampleSizeKey, -1, CIntValidator::kNoTop},
        {Export::kExportStartTitrationKey, 0, 100000},
        {Export::kExportTitrationNumberKey, 1, 200},
    };
    for (const IntegerRange& range : integerRanges) {
        if (CPropertyRegisterItem* item = d(range.key))
            item->SetValidator(new CIntValidator(range.bottom, range.top, nullptr, false,
                                                 range.top == CIntValidator::kNoTop));
    }
    if (CPropertyRegisterItem* item = d(Export::kExportTitrationDistributionKey))
        item->SetTextConversion(
            new CPropertyTextConversion(Export::kExportTitrationDistributionKey, Export::tr("Linear"),
                                        Export::tr("Logarithmic")));
    const QString className = QString::fromLatin1(Export::s_className);
    for (const char* command : {"StartToMergeFiles", "AddToMergedFile", "FinishMergingFiles"})
        CActionManager::AddActionName(QString::fromLatin1(command), className);
}

}  // namespace

CZV_ExportData::CZV_ExportData()
{
    SetUp();
}

CZV_ExportData::CZV_ExportData(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_ExportData::SetUp()
{
    static CFirstConstruction described;
    described.Run(SetUpExportDescriptors);
    ClearProperties();
    const auto add = [this](qint32 key) { AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow); };
    for (const qint32 key : {kExportAllParametersKey, kExportDataPathKey, kExportSampleSizeKey})
        add(key);
    AddNamedProperty(tr("Keyword Measurement"), QColor(), QColor::fromRgba(0xFFA0A0A4u));
    for (const qint32 key : {kExportKeywordModeKey, kExportKeywordKey, kExportKeywordValueContinuousKey})
        add(key);
}

CZV_ExportData::~CZV_ExportData()
{
    ReleaseRun();
}

QPixmap CZV_ExportData::GetClassIcon()
{
    return zv::ClassIcon<CZV_ExportData>();
}

CZV_AllExportParameters* CZV_ExportData::GetAllExportParameters() const
{
    return dynamic_cast<CZV_AllExportParameters*>(GetChild(QStringLiteral("All_ExportParameters")));
}

bool CZV_ExportData::TakesNewChildFromStream(const QString& /*name*/, qint32 /*classId*/) const
{
    return false;
}

void CZV_ExportData::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (GetAllExportParameters())
        return;
    auto* parameters = new CZV_AllExportParameters(QStringLiteral("All_ExportParameters"), QString());
    parameters->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    if (!AddChild(parameters))
        delete parameters;
}
