#include "filesystem/CFCSFileManager.h"

#include "Configuration/CConfiguration.h"
#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/CThesaurus.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>

#include <memory>
#include <utility>

ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kAccessModeKey, "AccessMode", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kAllKeywordsToInformationKey, "AllKeywordsToInformation",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kDefaultRangeForTextConversionKey, "DefaultRangeForTextConversion",
                         PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kDesiredDataSetKey, "DesiredDataSet", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kIDPrefixKey, "IDPrefix", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kLastNumberDataSetsKey, "LastNumberDataSets", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kNumberOfLinesToSkipKey, "NumberOfLinesToSkip", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kReadExternalXMLFileKey, "ReadExternalXMLFile", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kSkipFirstNumberKey, "SkipFirstNumber", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kTextConversionTypeKey, "TextConversionType", PropertyType::Choice, 3);
ZV_REGISTER_PROPERTY_KEY(CFCSFileManager::kUniqueFileIDKey, "UniqueFileID", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CFCSFileManager, CSmartObject);

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;

const QString kDataSetsName = QStringLiteral("AllFCSDataSets");
const QString kRecognitionName = QStringLiteral("DictionaryKeywords");
const QString kThesaurusName = QStringLiteral("Thesaurus");
const QString kErrorsName = QStringLiteral("AllFCSErrors");
const QString kInformationName = QStringLiteral("FCS Information");
const QString kDescriptiveName = QStringLiteral("All Descriptive Information");
const QString kSelectionName = QStringLiteral("FCS Selected Information");
const QString kKeywordsSection = QStringLiteral("FCS Keywords");
const QString kAttributesSection = QStringLiteral("File Attribs");

const zv::KeyCaption kKeyTexts[] = {
    {CFCSFileManager::kAllKeywordsToInformationKey, QT_TRANSLATE_NOOP("CFCSFileManager", "Read All Keywords"),
     QT_TRANSLATE_NOOP("CFCSFileManager", "Stores the information from the keywords in all the FCS datasets.")},
    {CFCSFileManager::kDefaultRangeForTextConversionKey,
     QT_TRANSLATE_NOOP("CFCSFileManager", "Range for Text Conversion"),
     QT_TRANSLATE_NOOP("CFCSFileManager", "Enter the default range ($PnR) to use when converting delimited text to "
                                          "FCS (zero to calculate from data).  ")},
    {CFCSFileManager::kDesiredDataSetKey, QT_TRANSLATE_NOOP("CFCSFileManager", "Desired Dataset"),
     QT_TRANSLATE_NOOP("CFCSFileManager", "Select the desired dataset (choose \"Always Ask\" if greater than 3).  ")},
    {CFCSFileManager::kNumberOfLinesToSkipKey, QT_TRANSLATE_NOOP("CFCSFileManager", "Lines To Skip"),
     QT_TRANSLATE_NOOP("CFCSFileManager",
                       "Specifies the number of blank lines to skip when auto converting an ASCII file.")},
    {CFCSFileManager::kReadExternalXMLFileKey, QT_TRANSLATE_NOOP("CFCSFileManager", "Import External XML Keywords"),
     QT_TRANSLATE_NOOP("CFCSFileManager", "If true, import keywords from an XML file.")},
    {CFCSFileManager::kSkipFirstNumberKey, QT_TRANSLATE_NOOP("CFCSFileManager", "Skip First Number"),
     QT_TRANSLATE_NOOP("CFCSFileManager",
                       "Skip the first number on a line(e.g. channel index) when auto converting an ASCII file.")},
    {CFCSFileManager::kTextConversionTypeKey,
     QT_TRANSLATE_NOOP("CFCSFileManager", "Automatic Conversion of Text Files"),
     QT_TRANSLATE_NOOP("CFCSFileManager", "Select the type of conversion to try for non-FCS text files.  ")},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CFCSFileManager", kKeyTexts);
    if (CPropertyRegisterItem* desired = CPropertyManager::FindPropertyDescriptor(CFCSFileManager::kDesiredDataSetKey)) {
        desired->SetValidator(new CIntValidator(-1, 2147483647));
        QStringList texts{CFCSFileManager::tr("Always Ask")};
        for (int n = 1; n <= 3; ++n)
            texts.append(CFCSFileManager::tr("Dataset %1").arg(n));
        auto* editor = CPropertyEditorFactory::CreateChoiceEditor(texts, false, true);
        editor->SetItems(texts, {-1, 0, 1, 2});
        desired->SetEditor(editor);
    }
    if (CPropertyRegisterItem* lines = CPropertyManager::FindPropertyDescriptor(CFCSFileManager::kNumberOfLinesToSkipKey))
        lines->SetValidator(new CIntValidator(0, 100));
    if (CPropertyRegisterItem* conversion =
            CPropertyManager::FindPropertyDescriptor(CFCSFileManager::kTextConversionTypeKey))
        conversion->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {CFCSFileManager::tr("None"), CFCSFileManager::tr("Ask"), CFCSFileManager::tr("Histogram"),
             CFCSFileManager::tr("List mode")},
            false, true));
    // The identifier describes the file held now; an archive's value would name another one.
    if (CPropertyRegisterItem* id = CPropertyManager::FindPropertyDescriptor(CFCSFileManager::kUniqueFileIDKey))
        id->systemMark = true;
}

bool& managerFirstConstruction()
{
    static bool first = true;
    return first;
}

CFCSFileManager::SelectionListMaker& selectionListMaker()
{
    static CFCSFileManager::SelectionListMaker maker = nullptr;
    return maker;
}

}  // namespace

CFCSFileManager::SelectionListMaker CFCSFileManager::SetSelectionListMaker(SelectionListMaker maker)
{
    return std::exchange(selectionListMaker(), maker);
}

CFCSFileManager::CFCSFileManager() : CSmartObject(QStringLiteral("FCSFileManager"), tr("Manages FCS files."))
{
    SetUpManager();
}

CFCSFileManager::CFCSFileManager(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpManager();
}

CFCSFileManager::~CFCSFileManager()
{
    delete m_device;
    m_device = nullptr;
    m_currentDataSet = nullptr;
}

void CFCSFileManager::SetUpManager()
{
    if (managerFirstConstruction()) {
        managerFirstConstruction() = false;
        SetUpDescriptors();
        EnterActionNames();
    }
    ClearProperties();
    for (const qint32 key : {kDesiredDataSetKey, kNumberOfLinesToSkipKey, kSkipFirstNumberKey, kReadExternalXMLFileKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    m_device = nullptr;
    m_currentDataSet = nullptr;
    m_lastDataSetIndex = 0;
    m_lastFileName.clear();
    m_statusName.clear();
    m_lastModified = QDateTime();
    m_lastSize = -1;
    m_sendsFileMessages = false;
    m_open = false;
}

// --- Children -------------------------------------------------------------------------------------

void CFCSFileManager::CreateChildren()
{
    const auto add = [this](const QString& name, const char* description, auto make) -> CDumbObject* {
        if (CDumbObject* existing = GetChild(name))
            return existing;
        CDumbObject* child = make();
        if (!child) {
            LogMessage(QStringLiteral("File manager %1: no class for the child \"%2\"; left out").arg(GetName(), name),
                       kLogBasic);
            return nullptr;
        }
        child->SetStringProperty(kNameKey, name, kSilent);
        child->SetStringProperty(kDescriptionKey, tr(description), kSilent);
        child->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        if (!AddChild(child)) {
            delete child;
            return nullptr;
        }
        return child;
    };
    add(kDataSetsName, QT_TRANSLATE_NOOP("CFCSFileManager", "Manages all the data sets"),
        [] { return new CAllFCSDataSets; });
    add(kRecognitionName, QT_TRANSLATE_NOOP("CFCSFileManager", "Manages the interpretation of keywords."),
        [] { return new CDictionaryKeywords; });
    CDumbObject* thesaurus = add(kThesaurusName, QT_TRANSLATE_NOOP("CFCSFileManager", "Defines keyword synonyms."),
                                 [] { return new CThesaurus; });
    if (CAllFCSDataSets* list = GetAllDataSets())
        list->SetThesaurus(dynamic_cast<CThesaurus*>(thesaurus));
    if (auto* errors = dynamic_cast<CAllErrors*>(
            add(kErrorsName,
                QT_TRANSLATE_NOOP("CFCSFileManager",
                                  "Contains all possible File Manager errors, displays error messages."),
                [] { return new CAllErrors; })))
        errors->SetStringProperty(CAllErrors::kErrorOriginKey, tr("File Manager"), kSilent);
    auto* information = dynamic_cast<CAllInformation*>(
        add(kInformationName,
            QT_TRANSLATE_NOOP("CFCSFileManager", "Contains all the information sections for the current file."),
            [] { return new CAllInformation; }));
    if (information) {
        for (const char* section : {"File Attribs", "FCS Keywords", "External Information"})
            information->FindOrCreateSection(QLatin1String(section));
    }
    auto* descriptive = dynamic_cast<CAllDescriptiveInformation*>(
        add(kDescriptiveName, QT_TRANSLATE_NOOP("CFCSFileManager", "Controls what information is displayed."),
            [&]() -> CDumbObject* {
                return new CAllDescriptiveInformation(kDescriptiveName, information, QString());
            }));
    CDumbObject* selection = add(kSelectionName, QT_TRANSLATE_NOOP("CFCSFileManager", "Group of files to select"),
                                 [&]() -> CDumbObject* {
                                     const SelectionListMaker make = selectionListMaker();
                                     return make ? make(kSelectionName, descriptive) : nullptr;
                                 });
    if (selection) {
        selection->SetBoolProperty(kSerializeChildrenKey, false, kSilent);
        // The list's read request reaches this manager; the column changes reach the list.
        if (!selection->HasNotify(this, kReadBatchFileRequest))
            CIRegisterNotify(selection, kReadBatchFileRequest);
        if (descriptive && !descriptive->HasNotify(selection, CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED))
            selection->CIRegisterNotify(descriptive, CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED);
    }
    if (descriptive)
        descriptive->NotifyChildrenChanged();
}

CAllFCSDataSets* CFCSFileManager::GetAllDataSets() const
{
    return dynamic_cast<CAllFCSDataSets*>(GetChild(kDataSetsName));
}

CDictionaryKeywords* CFCSFileManager::GetDictionaryKeywords() const
{
    return dynamic_cast<CDictionaryKeywords*>(GetChild(kRecognitionName));
}

CAllErrors* CFCSFileManager::GetAllErrors() const
{
    return dynamic_cast<CAllErrors*>(GetChild(kErrorsName));
}

CAllInformation* CFCSFileManager::GetFCSInformation() const
{
    return dynamic_cast<CAllInformation*>(GetChild(kInformationName));
}

CAllDescriptiveInformation* CFCSFileManager::GetDescriptiveInformation() const
{
    return dynamic_cast<CAllDescriptiveInformation*>(GetChild(kDescriptiveName));
}

CCytometerDictionary* CFCSFileManager::GetCytometerDictionary() const
{
    CAllFCSDataSets* list = GetAllDataSets();
    CDictionaryKeywords* recognition = GetDictionaryKeywords();
    if (!list || !recognition || list->GetDataSetCount() == 0)
        return nullptr;
    return recognition->SelectDictionary(list->GetDataSet(0));
}

CFCSDataSet* CFCSFileManager::GetCurrentDataSet() const
{
    // The data set is a child of the list; one the list deleted since is no current data set.
    const CAllFCSDataSets* list = GetAllDataSets();
    if (!m_currentDataSet || !list || !IsLiveObject(m_currentDataSet) || m_currentDataSet->GetParent() != list)
        return nullptr;
    return m_currentDataSet;
}

// --- The open road --------------------------------------------------------------------------------

namespace {

// The file's last modification in UTC, as the file system keeps it: the local time QFileInfo
// answers costs a conversion each time the held file is asked for, and both name one instant.
QDateTime ModificationTime(const QString& name)
{
    return QFile(name).fileTime(QFileDevice::FileModificationTime);
}

}  // namespace

bool CFCSFileManager::IsAlreadyOpen(const QString& name) const
{
    if (!m_open || !m_device)
        return false;
    const QFileInfo file(name);
    if (!file.exists() || !CFileUtils::IsSameFile(m_device->fileName(), name))
        return false;
    return ModificationTime(name) == m_lastModified && file.size() == m_lastSize;
}

void CFCSFileManager::ShowError(qint32 code, const QString& name)
{
    if (CAllErrors* errors = GetAllErrors())
        errors->ShowError(code, QFileInfo(name).fileName());
}

void CFCSFileManager::ShowOpenError(qint32 code, const QString& name)
{
    // The table composes the message even when it shows nothing, so that a script's failure
    // still says why; without a table of its own the manager takes the standard one.
    CAllErrors* errors = GetAllErrors();
    std::unique_ptr<CAllErrors> standard;
    if (!errors) {
        standard = std::make_unique<CAllErrors>();
        standard->CreateChildren();
        errors = standard.get();
    }
    const QString fileName = QFileInfo(name).fileName();
    QString title;
    QString text;
    errors->ComposeMessage(code, fileName, QString(), &title, &text);
    m_lastOpenFailure = title + QLatin1Char('\n') + text;
    if (!standard)
        errors->ShowError(code, fileName);
}

void CFCSFileManager::ShowErrorWithCause(qint32 code, const QString& name, const QString& cause)
{
    if (CAllErrors* errors = GetAllErrors())
        errors->ShowErrorWithCause(code, QFileInfo(name).fileName(), cause);
}

void CFCSFileManager::ReportReadWarning(const QString& text)
{
    const QString path = m_readFile ? m_readFile->fileName() : m_device ? m_device->fileName() : m_readWarningFile;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (file != m_readWarningFile) {
        m_readWarningFile = file;
        m_readWarnings.clear();
    }
    if (m_readWarnings.contains(text))
        return;
    m_readWarnings.append(text);
    LogMessage(QStringLiteral("FCS read warning, %1: %2").arg(QDir::toNativeSeparators(file), text), kLogBasic);
    if (GetMainWindow())
        ShowStatusText(tr("%1: %2").arg(QFileInfo(file).fileName(), text));
}

QStringList CFCSFileManager::GetReadWarnings(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(path).absoluteFilePath() == m_readWarningFile ? m_readWarnings : QStringList();
}

void CFCSFileManager::ReportReadWarningOf(CDumbObject* part, const QString& text)
{
    for (CSmartObject* owner = part ? part->GetParentObject() : nullptr; owner; owner = owner->GetParentObject()) {
        if (auto* manager = dynamic_cast<CFCSFileManager*>(owner)) {
            manager->ReportReadWarning(text);
            return;
        }
    }
}

bool CFCSFileManager::OpenFile(const QString& name)
{
    m_lastOpenFailure.clear();
    if (IsAlreadyOpen(name))
        return true;
    // A file read anew has none of the warnings of the read before.
    m_readWarningFile = QFileInfo(name).absoluteFilePath();
    m_readWarnings.clear();
    // The file open now, which comes back when the user cancels the choice of data set.
    const QString previous = m_open && m_device ? m_device->fileName() : QString();
    const qint32 previousDataSet = m_lastDataSetIndex;
    CloseFile();
    CreateChildren();
    if (!GetAllDataSets() || !GetDictionaryKeywords()) {
        ShowOpenError(CErrorCodes::IllegalConfiguration, name);
        return false;
    }

    m_device = new QFile(name);
    if (!m_device->open(QIODevice::ReadOnly)) {
        ShowOpenError(CErrorCodes::CannotBeOpened, name);
        CloseFile();
        return false;
    }
    ResetInformation(name);
    if (CAllInformation* information = GetFCSInformation())
        FillFileAttributes(QFileInfo(name), dynamic_cast<CInfoSection*>(information->FindSection(kAttributesSection)));
    try {
        if (!ReadHeldFile(name)) {
            // A cancelled choice is no damaged file: no error, and the file open before stays.
            CloseFile();
            if (!previous.isEmpty() && !CFileUtils::IsSameFile(previous, name)) {
                SetIntProperty(kDesiredDataSetKey, previousDataSet, kWhenFlagged);
                OpenFile(previous);
            }
            return false;
        }
        UpdateKeywordInformation();
        if (GetBoolProperty(kReadExternalXMLFileKey))
            ReadExternalKeywords(name);
    } catch (int code) {
        ShowOpenError(code, name);
        CloseFile();
        return false;
    }
    ShowRefusedDataSets(name);
    SetIntProperty(kUniqueFileIDKey, ComputeUniqueFileID(m_device), kWhenFlagged);

    SetIntProperty(kAccessModeKey, 0, kWhenFlagged);
    m_open = true;
    SetStringProperty(kFileNameKey, name, kWhenFlagged);
    const QFileInfo file(name);
    m_lastModified = ModificationTime(name);
    m_lastSize = file.size();

    if (m_sendsFileMessages && !AnnounceOpenedFile(name)) {
        CloseFile();
        return false;
    }
    m_device->close();
    return true;
}

void CFCSFileManager::ResetInformation(const QString& name)
{
    if (CAllInformation* information = GetFCSInformation())
        information->ClearSectionValues();
    if (CAllDescriptiveInformation* descriptive = GetDescriptiveInformation())
        descriptive->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, name, kWhenFlagged);
}

bool CFCSFileManager::ReadHeldFile(const QString& name)
{
    CAllFCSDataSets* list = GetAllDataSets();
    CFCSDataSet* first = list->GetDataSet(0);
    if (!first->ReadConfig(m_device, 0))
        CErrorCodes::Throw(CErrorCodes::FileNotFCS);
    list->ReadDataSets(m_device, GetDictionaryKeywords());
    // The chain ends quietly at a data set that could not be read, but the first one must be:
    // a file whose TEXT cannot be read is not opened as if it had been.  (A refused first data
    // set has left the list.)
    if (!list->GetDataSet(0)->IsRead())
        CErrorCodes::Throw(CErrorCodes::KeywordReadError);
    return ChooseDataSet(name);
}

bool CFCSFileManager::ChooseDataSet(const QString& name)
{
    CAllFCSDataSets* list = GetAllDataSets();
    const qint32 count = list->GetDataSetCount();
    qint32 desired = GetIntProperty(kDesiredDataSetKey);
    CFCSDataSet* chosen = nullptr;
    if (name == m_lastFileName && desired == m_lastDataSetIndex) {
        chosen = list->GetDataSet(m_lastDataSetIndex);
    } else {
        const qint32 lastCount = GetIntProperty(kLastNumberDataSetsKey);
        if (lastCount > 0 && lastCount != count)
            desired = -1;
        if (count > 1 && (desired < 0 || desired >= count)) {
            desired = list->ChooseDataSet(desired);
            if (desired < 0 || desired >= count)
                return false;
        }
        chosen = list->SelectDataSet(desired);
        m_lastDataSetIndex = chosen->GetDataSetIndex();
        SetIntProperty(kLastNumberDataSetsKey, count, kWhenFlagged);
        SetIntProperty(kDesiredDataSetKey, m_lastDataSetIndex, kWhenFlagged);
    }
    // The family's dictionary serves every data set of the file; it answers for the chosen one.
    GetDictionaryKeywords()->SelectDictionary(chosen);
    m_currentDataSet = chosen;
    m_lastFileName = name;
    return true;
}

bool CFCSFileManager::AnnounceOpenedFile(const QString& name)
{
    const QFileInfo file(name);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("FileName"), file.fileName());
    packet.SetArg(QStringLiteral("FilePath"), file.absolutePath());
    packet.SetArg(QStringLiteral("CompleteFileName"), name);
    packet.SetArg(CDictionaryKeywords::FileManagerEntryName(), ObjectAddress(this));
    qint32 total = 0;
    if (CFCSDataSet* current = GetCurrentDataSet()) {
        if (CDictionaryKeywords* recognition = GetDictionaryKeywords()) {
            if (CCytometerDictionary* dictionary = recognition->SelectDictionary(current))
                total = dictionary->GetTotalEvents();
        }
    }
    packet.SetArg(QStringLiteral("TotalEvents"), total);
    SendMessage(FILE_OPENED, kNoParameter, &packet);
    const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
    if (answer && answer->isValid() && !answer->toBool())
        return false;
    Notify(FILE_OPENED, kNoParameter, &packet);
    return true;
}

// --- Closing and changing -------------------------------------------------------------------------

void CFCSFileManager::CloseFile()
{
    if (m_sendsFileMessages)
        SendMessage(FILE_CLOSED, kNoParameter, nullptr);
    delete m_device;
    m_device = nullptr;
    m_open = false;
    SetIntProperty(kUniqueFileIDKey, 0, kWhenFlagged);
    if (CAllFCSDataSets* list = GetAllDataSets()) {
        if (list->GetDataSetCount() == 0)
            list->CreateChildren();
        list->ResetDataSets();
        list->GetDataSet(0)->RemoveProperty(CFCSDataSet::kIncludeInExportKey);
    }
    m_currentDataSet = nullptr;
}

void CFCSFileManager::CloseDevice()
{
    if (m_device)
        m_device->close();
    m_open = false;
    SetIntProperty(kUniqueFileIDKey, 0, kWhenFlagged);
}

void CFCSFileManager::ChangeDataset(qint32 index)
{
    const CAllFCSDataSets* list = GetAllDataSets();
    if (m_open && list && list->GetDataSetCount() == 1) {
        CPromptService::Information(GetMainWindow(), tr("Change Dataset"),
                                    tr("The current file has only one dataset.  "), CPromptService::Ok);
        return;
    }
    CloseDevice();
    SetIntProperty(kDesiredDataSetKey, index, kWhenFlagged);
    if (m_device)
        OpenFile(QFileInfo(m_device->fileName()).absoluteFilePath());
}

// --- Requests -------------------------------------------------------------------------------------

bool CFCSFileManager::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (!packet)
        return CSmartObject::ProcessRequest(sender, id, packet);
    if (id == FILE_MANAGER_REQUEST) {
        packet->SetArg(CDictionaryKeywords::FileManagerEntryName(), ObjectAddress(this));
        return true;
    }
    if (id == CFCSInfo::kFileInformationRequest) {
        packet->SetArg(QStringLiteral("AccessMode"), GetIntProperty(kAccessModeKey));
        packet->SetArg(QStringLiteral("OpenStatus"), m_open);
        // While ReadFile runs its private file serves the data sets (their ANALYSIS keywords).
        if (auto* info = dynamic_cast<CFCSInfo*>(packet))
            info->SetFile(m_device ? m_device : m_readFile);
        packet->SetArg(QStringLiteral("FileName"), GetStringProperty(kFileNameKey));
        const CAllFCSDataSets* list = GetAllDataSets();
        const CFCSDataSet* first = list && list->GetDataSetCount() > 0 ? list->GetDataSet(0) : nullptr;
        packet->SetArg(QStringLiteral("TextKeywords"), ObjectAddress(first ? first->GetTextKeywords() : nullptr));
        return true;
    }
    if (id == kDataSetInformationRequest) {
        const CAllInformation* information = GetFCSInformation();
        packet->SetArg(QStringLiteral("KW Information"),
                       ObjectAddress(information ? information->FindSection(kKeywordsSection) : nullptr));
        packet->SetArg(QStringLiteral("FMID"), GetStringProperty(kIDPrefixKey));
        return true;
    }
    if (id == kInformationRequest) {
        packet->SetArg(QStringLiteral("All Information"), ObjectAddress(GetFCSInformation()));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

// --- Object overrides -----------------------------------------------------------------------------

void CFCSFileManager::CreateAllCommunications()
{
    if (GetRoot()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            for (const qint32 key : {kDesiredDataSetKey, kDefaultRangeForTextConversionKey})
                configuration->AddPreference(key, this, QStringLiteral("FCS Files"), 1, QString(), QString(), false,
                                             QString());
        }
    }
    CSmartObject::CreateAllCommunications();
}

quint16 CFCSFileManager::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSFileManager::GetClassIcon()
{
    // A folder with a data sheet in it.
    return zv::ClassIcon<CFCSFileManager>([] {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(QColor(120, 90, 20));
        painter.setBrush(QColor(235, 200, 90));
        painter.drawRect(1, 4, 13, 10);
        painter.drawRect(1, 2, 5, 2);
        painter.setBrush(Qt::white);
        painter.setPen(QColor(60, 60, 60));
        painter.drawRect(4, 6, 8, 6);
        painter.drawLine(6, 8, 10, 8);
        painter.drawLine(6, 10, 10, 10);
        painter.end();
        return picture;
    });
}

QString CFCSFileManager::GetSourceFileName()
{
    return QStringLiteral("filesystem/");
}
