#include "filesystem/CAllFCSParameters.h"

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsIcons.h"
#include "filesystem/FcsListCodec.h"


ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kParametersUpdatedKey, "ParametersUpdated", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kDataModeKey, "DataMode", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kDataModeStrKey, "DataModeStr", PropertyType::Text,
                         QStringLiteral("FCS_LIST"));
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kDataTypeKey, "DataType", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kDataTypeStrKey, "DataTypeStr", PropertyType::Text,
                         QStringLiteral("FCS_INT"));
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kByteSwapOnReadKey, "ByteSwapOnRead", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kByteSwapOnWriteKey, "ByteSwapOnWrite", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kNumBytesForAllParametersKey, "NumBytesForAllParameters",
                         PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CAllFCSParameters::kTotalNumberOfEventsKey, "TotalNumberOfEvents", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CAllFCSParameters, CSmartObject);

namespace {

bool& parametersFirstConstruction()
{
    static bool first = true;
    return first;
}

CAllFCSParameters::ByteOrderTable IdentityOrders()
{
    CAllFCSParameters::ByteOrderTable table{};
    for (size_t width = 1; width <= table.size(); ++width) {
        for (size_t k = 0; k < width; ++k)
            table[width - 1][k] = static_cast<quint8>(k);
    }
    return table;
}

void SetUpDescriptors()
{
    using List = CAllFCSParameters;
    for (const qint32 key : {List::kDataModeKey, List::kDataModeStrKey, List::kDataTypeKey, List::kDataTypeStrKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->notifyChanges = true;
    }
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(List::kDataModeStrKey)) {
        descriptor->alias = List::tr("Data mode");
        descriptor->prompt = List::tr("Data mode associated with the paramter (e.g. FCS_LIST).");
        descriptor->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {QStringLiteral("FCS_1P"), QStringLiteral("FCS_2P"), QStringLiteral("FCS_LIST"),
             QStringLiteral("FCS_MODE_UNKNOWN")},
            false, false));
    }
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(List::kDataTypeStrKey)) {
        descriptor->alias = List::tr("Parameter Type");
        descriptor->prompt = List::tr("Data type associated with the paramter (e.g. FCS_INT).");
        descriptor->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {QStringLiteral("FCS_INT"), QStringLiteral("FCS_FLOAT"), QStringLiteral("FCS_TYPE_UNKNOWN")}, false,
            false));
    }
}

double RegisteredDefault(qint32 key, double fallback)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    return descriptor ? descriptor->defaultValue.toDouble() : fallback;
}

}  // namespace

CAllFCSParameters::CAllFCSParameters() : CSmartObject(QStringLiteral("AllParameters"), QString())
{
    SetUpList();
}

CAllFCSParameters::CAllFCSParameters(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

CAllFCSParameters::~CAllFCSParameters() = default;

void CAllFCSParameters::SetUpList()
{
    if (parametersFirstConstruction()) {
        parametersFirstConstruction() = false;
        SetUpDescriptors();
        // The classes this list works with register their keys as they are first made.
        delete new CCytometerDictionary;
        delete new CFCSKeywords;
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kShowChildrenIndicesKey, true, kNotifyWhenKeyNotifies);
    ClearProperties();
    for (const qint32 key : {kParametersUpdatedKey, kDataModeStrKey, kDataTypeStrKey, kByteSwapOnReadKey,
                             kByteSwapOnWriteKey, kNumBytesForAllParametersKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    for (const qint32 key : {CFCSParameter::kShortNameKey, CFCSParameter::kLongNameKey, CFCSParameter::kResolutionKey,
                             CFCSParameter::kPMTVoltageKey, CFCSParameter::kAmpGainKey, CFCSParameter::kLogDecadesKey,
                             CFCSParameter::kNumberOfBytesKey, CFCSParameter::kQuantSlopeKey,
                             CFCSParameter::kQuantInterceptKey, CFCSParameter::kQuantUnitKey})
        AddShownProperty(key, 0, 1, QString());
    m_readOrders = IdentityOrders();
    m_writeOrders = IdentityOrders();
    m_iteration = -1;
}

// --- Reading --------------------------------------------------------------------------------------

void CAllFCSParameters::ReadParameters(CFCSKeywords* keywords, CCytometerDictionary* dictionary)
{
    if (GetBoolProperty(kParametersUpdatedKey))
        return;
    RemoveAllParameters();
    if (!keywords || keywords->GetKeywordCount() == 0 || !dictionary)
        CErrorCodes::Throw(CErrorCodes::RequiredKeywordsMissing);

    const QString mode = dictionary->ReadMode();
    qint32 modeCode = kModeUnknown;
    if (mode == CCytometerDictionary::Mode1P())
        modeCode = kMode1P;
    else if (mode == CCytometerDictionary::Mode2P())
        modeCode = kMode2P;
    else if (mode == CCytometerDictionary::ModeList())
        modeCode = kModeList;
    SetIntProperty(kDataModeKey, modeCode, kNotifyWhenKeyNotifies);

    const QString type = dictionary->ReadDataType();
    qint32 typeCode = kTypeUnknown;
    if (type == CCytometerDictionary::TypeFloat())
        typeCode = kTypeFloat;
    else if (type == CCytometerDictionary::TypeInt())
        typeCode = kTypeInteger;
    else if (type == CCytometerDictionary::TypeDouble())
        typeCode = kTypeDouble;
    SetIntProperty(kDataTypeKey, typeCode, kNotifyWhenKeyNotifies);

    ReadByteOrders(dictionary);

    const int count = dictionary->ReadNumberOfParameters();
    // Every parameter needs keywords of its own ($PnB, $PnR and $PnE are required), so a count
    // beyond the number of keywords cannot be read; refuse it before making the children rather
    // than allocating whatever a damaged $PAR asks for.
    // Every parameter also becomes a column of each of the engine's groups and a measurement of
    // the parameter database, objects of some hundred kilobytes in all: a count beyond
    // kMaxParameters is refused as well, before the tree is built.
    const CFCSKeywords* source = dictionary->GetKeywords() ? dictionary->GetKeywords() : keywords;
    if (count > source->GetKeywordCount() || count > kMaxParameters)
        CErrorCodes::Throw(CErrorCodes::IllegalNumberOfParameters);
    for (int i = 0; i < count; ++i)
        AddChild(CreateChild());

    ReadParameterProperties(dictionary);
    SetBoolProperty(kParametersUpdatedKey, true, kNotifyWhenKeyNotifies);
}

void CAllFCSParameters::ReadByteOrders(CCytometerDictionary* dictionary)
{
    bool swap = false;
    zv::fcs::ParseByteOrders(dictionary->ReadByteOrder(), &m_readOrders, &swap);
    SetBoolProperty(kByteSwapOnReadKey, swap, kNotifyWhenKeyNotifies);
}

void CAllFCSParameters::ReadParameterProperties(CCytometerDictionary* dictionary)
{
    SetIntProperty(kTotalNumberOfEventsKey, dictionary->GetTotalEvents(), kNotifyWhenKeyNotifies);
    const qint32 count = GetChildCount();
    qint64 bytes = 0;
    for (qint32 i = 0; i < count; ++i) {
        CFCSParameter* parameter = GetParameterAt(i);
        if (!parameter)
            continue;
        const auto set = kNotifyWhenKeyNotifies;
        parameter->SetStringProperty(CFCSParameter::kShortNameKey, dictionary->ReadShortName(i), set);
        parameter->SetStringProperty(CFCSParameter::kLongNameKey, dictionary->ReadLongName(i), set);
        parameter->SetDoubleProperty(CFCSParameter::kResolutionKey, dictionary->ReadResolution(i), set);
        parameter->SetDoubleProperty(CFCSParameter::kPMTVoltageKey, dictionary->ReadPMTVoltage(i), set);
        parameter->SetDoubleProperty(CFCSParameter::kAmpGainKey, dictionary->ReadAmpGain(i), set);
        int transform = 0;
        double minimum = 0;
        double range = 0;
        if (dictionary->ReadDisplay(i, transform, minimum, range)) {
            parameter->SetDoubleProperty(CFCSParameter::kPreferredRangeKey, range, set);
            parameter->SetDoubleProperty(CFCSParameter::kPreferredMinimumKey, minimum, set);
            parameter->SetIntProperty(CFCSParameter::kPreferredTransformKey, transform, set);
        }
        parameter->SetDoubleProperty(CFCSParameter::kLogDecadesKey, dictionary->ReadLogDecades(i), set);
        const int width = dictionary->ReadNumberOfBytes(i);
        parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, width, set);
        bytes += width;
        const double slope = dictionary->ReadQuantSlope(i);
        parameter->SetDoubleProperty(CFCSParameter::kQuantSlopeKey, slope, set);
        parameter->SetDoubleProperty(CFCSParameter::kQuantInterceptKey, dictionary->ReadQuantIntercept(i), set);
        parameter->SetBoolProperty(CFCSParameter::kQuantOnKey, slope != 1.0, set);
        parameter->SetStringProperty(CFCSParameter::kQuantUnitKey, dictionary->ReadQuantUnit(i), set);
        parameter->SetBoolProperty(CFCSParameter::kContainsClusterIDsKey, dictionary->ReadContainsClusterIDs(i), set);
    }
    SetIntProperty(kNumBytesForAllParametersKey, static_cast<qint32>(bytes), kNotifyWhenKeyNotifies);
}

// --- Writing --------------------------------------------------------------------------------------

void CAllFCSParameters::WriteKeywords(CCytometerDictionary* dictionary)
{
    dictionary->WriteMode(GetStringProperty(kDataModeStrKey));
    dictionary->WriteDataType(GetStringProperty(kDataTypeStrKey));
    dictionary->WriteByteOrder();
    dictionary->WriteNumberOfParameters(GetChildCount());
    WriteByteOrders(dictionary);
    WriteParameterKeywords(dictionary);
}

void CAllFCSParameters::WriteByteOrders(CCytometerDictionary* dictionary)
{
    // Read first: an unknown order throws before the table changes.
    const QString orders = dictionary->ReadByteOrderStrict();
    bool swap = false;
    zv::fcs::ParseByteOrders(orders, &m_writeOrders, &swap);
    SetBoolProperty(kByteSwapOnWriteKey, swap, kNotifyWhenKeyNotifies);
}

void CAllFCSParameters::WriteParameterKeywords(CCytometerDictionary* dictionary)
{
    const double defaultSlope = RegisteredDefault(CFCSParameter::kQuantSlopeKey, 1.0);
    const double defaultVoltage = RegisteredDefault(CFCSParameter::kPMTVoltageKey, 0.0);
    const double defaultGain = RegisteredDefault(CFCSParameter::kAmpGainKey, 0.0);
    const qint32 count = GetChildCount();
    qint64 bytes = 0;
    for (qint32 i = 0; i < count; ++i) {
        const CFCSParameter* parameter = GetParameterAt(i);
        if (!parameter)
            continue;
        dictionary->WriteShortName(i, parameter->GetShortName());
        dictionary->WriteResolution(i, parameter->GetResolution());
        dictionary->WriteLogDecades(i, parameter->GetLogDecades());
        dictionary->WriteNumberOfBytes(i, parameter->GetNumberOfBytes());
        bytes += parameter->GetNumberOfBytes();
        if (parameter->HasProperty(CFCSParameter::kPreferredTransformKey)
            && parameter->HasProperty(CFCSParameter::kPreferredMinimumKey)
            && parameter->HasProperty(CFCSParameter::kPreferredRangeKey))
            dictionary->WriteDisplay(i, parameter->GetPreferredTransform(), parameter->GetPreferredMinimum(),
                                     parameter->GetPreferredRange());
        if (!parameter->GetLongName().isEmpty())
            dictionary->WriteLongName(i, parameter->GetLongName());
        if (parameter->HasProperty(CFCSParameter::kPMTVoltageKey) && parameter->GetPMTVoltage() != defaultVoltage)
            dictionary->WritePMTVoltage(i, parameter->GetPMTVoltage());
        if (parameter->HasProperty(CFCSParameter::kAmpGainKey) && parameter->GetAmpGain() != defaultGain)
            dictionary->WriteAmpGain(i, parameter->GetAmpGain());
        if (parameter->HasProperty(CFCSParameter::kQuantSlopeKey) && parameter->GetQuantSlope() != defaultSlope) {
            dictionary->WriteQuantSlope(i, parameter->GetQuantSlope());
            dictionary->WriteQuantIntercept(i, parameter->GetQuantIntercept());
            dictionary->WriteQuantUnit(i, parameter->GetQuantUnit());
        }
    }
    SetIntProperty(kNumBytesForAllParametersKey, static_cast<qint32>(bytes), kNotifyWhenKeyNotifies);
}

// --- The parameters -------------------------------------------------------------------------------

CFCSParameter* CAllFCSParameters::AddParameterCopy(CFCSParameter* parameter)
{
    if (!parameter)
        return nullptr;
    auto* copy = dynamic_cast<CFCSParameter*>(parameter->Clone(kDetached));
    if (!copy)
        return nullptr;
    if (!AddChild(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void CAllFCSParameters::RemoveAllParameters()
{
    RemoveChildren(false);
    SetBoolProperty(kParametersUpdatedKey, false, kNotifyWhenKeyNotifies);
    m_iteration = -1;
}

CFCSParameter* CAllFCSParameters::GetFirstParameter()
{
    m_iteration = 0;
    return GetParameterAt(m_iteration);
}

CFCSParameter* CAllFCSParameters::GetNextParameter()
{
    if (m_iteration < GetChildCount())
        ++m_iteration;
    return GetParameterAt(m_iteration);
}

CFCSParameter* CAllFCSParameters::GetParameterAt(qint32 index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return dynamic_cast<CFCSParameter*>(GetChildAt(index));
}

qint32 CAllFCSParameters::FindByShortName(const QString& shortName) const
{
    const qint32 count = GetChildCount();
    for (qint32 i = 0; i < count; ++i) {
        const CFCSParameter* parameter = GetParameterAt(i);
        if (parameter && parameter->GetShortName().compare(shortName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

CFCSParameter* CAllFCSParameters::FindParameterByShortName(const QString& shortName) const
{
    return GetParameterAt(FindByShortName(shortName));
}

double CAllFCSParameters::GetResolution(qint32 index) const
{
    const CFCSParameter* parameter = GetParameterAt(index);
    return parameter ? parameter->GetResolution() : 0.0;
}

QString CAllFCSParameters::GetDataModeText(qint32 code)
{
    switch (code) {
    case kMode1P:
        return CCytometerDictionary::Mode1P();
    case kMode2P:
        return CCytometerDictionary::Mode2P();
    case kModeList:
        return CCytometerDictionary::ModeList();
    default:
        return QStringLiteral("FCS_MODE_UNKNOWN");
    }
}

QString CAllFCSParameters::GetDataTypeText(qint32 code)
{
    switch (code) {
    case kTypeInteger:
        return CCytometerDictionary::TypeInt();
    case kTypeFloat:
        return CCytometerDictionary::TypeFloat();
    case kTypeDouble:
        return CCytometerDictionary::TypeDouble();
    default:
        return QStringLiteral("FCS_TYPE_UNKNOWN");
    }
}

// --- Object overrides -----------------------------------------------------------------------------

void CAllFCSParameters::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const qint32 id = key ? key->toInt() : 0;
    if (id == kDataModeKey)
        SetStringProperty(kDataModeStrKey, GetDataModeText(GetIntProperty(kDataModeKey)), kNotifyWhenKeyNotifies);
    else if (id == kDataTypeKey)
        SetStringProperty(kDataTypeStrKey, GetDataTypeText(GetIntProperty(kDataTypeKey)), kNotifyWhenKeyNotifies);
    else
        CSmartObject::OnPropertyChanged(packet);
}

int CAllFCSParameters::Edit(bool modal, QWidget* parent)
{
    SetIntProperty(kEditButtonStatesKey, 0, kNotifyWhenKeyNotifies);
    return CSmartObject::Edit(modal, parent);
}

quint16 CAllFCSParameters::GetClassVersion() const
{
    return 0;
}

QPixmap CAllFCSParameters::GetClassIcon()
{
    return zv::ClassIcon<CAllFCSParameters>([] { return FcsClassIcon(FcsIcon::ParameterList); });
}

QString CAllFCSParameters::GetSourceFileName()
{
    return QStringLiteral("filesystem\\AllFCSParameters");
}

CDumbObject* CAllFCSParameters::CreateChild()
{
    return new CFCSParameter(QStringLiteral("Param%1").arg(GetChildCount()), QString());
}
