#include "filesystem/CDictionaryKeywords.h"

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/DictionaryIcon.h"
#include "filesystem/KeywordDescriptions.h"

ZV_REGISTER_PROPERTY_KEY(CDictionaryKeywords::kTargetCytometerKey, "TargetCytometer", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CDictionaryKeywords, CSmartObject);

namespace {

const QString kGeneric = QStringLiteral("Generic");

struct DictionaryChild
{
    const char* className;
    const char* name;
    const char* description;
};

// The families, in the order of the children.
const DictionaryChild kChildren[] = {
    {"CCytometerDictionary", "Standard PC", QT_TRANSLATE_NOOP("CDictionaryKeywords", "FCS 3.0 PC format.")},
    {"CFACSCANCytometer", "FACSCAN",
     QT_TRANSLATE_NOOP("CDictionaryKeywords", "FACSCAN cytometer dictionary.  Mac and HP byte order.")},
    {"CXLCytometer", "XL", QT_TRANSLATE_NOOP("CDictionaryKeywords", "XL cytometer dictionary")},
    {"CGenericCytometer", "Generic",
     QT_TRANSLATE_NOOP("CDictionaryKeywords",
                       "Generic cytometer dictionary.  Corrects basic defects in FCS compliance.")},
    {"CFC500Dictionary", "FC500", QT_TRANSLATE_NOOP("CDictionaryKeywords", "FC500 cytometer dictionary")},
    {"CGalliosNaviosDictionary", "GALLIOS\\NAVIOS",
     QT_TRANSLATE_NOOP("CDictionaryKeywords", "Gallios\\Navios cytometer dictionary")},
    {"CAccuriDictionary", "ACCURI", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Accuri cytometer dictionary")},
    {"CFluidigmCytometer", "FLUIDIGM", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Fluidigm cytometer dictionary")},
};

bool Contains(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

bool ContainsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (Contains(text, part))
            return true;
    }
    return false;
}

bool Equals(const QString& text, const char* other)
{
    return text.compare(QLatin1String(other), Qt::CaseInsensitive) == 0;
}

QString ValueOf(const CFCSKeywords* keywords, const char* name)
{
    return keywords ? keywords->GetKeywordValue(QLatin1String(name)) : QString();
}

bool HasAll(const CFCSKeywords* keywords, std::initializer_list<const char*> names)
{
    if (!keywords)
        return false;
    for (const char* name : names) {
        // Asked of the plain values: looking for a keyword object would make one for every keyword.
        if (!keywords->HasKeyword(QLatin1String(name)))
            return false;
    }
    return true;
}

}  // namespace

const QString& CDictionaryKeywords::FileManagerEntryName()
{
    static const QString name = QStringLiteral("FCS File Manager");
    return name;
}

const QString& CDictionaryKeywords::DataSetListName()
{
    static const QString name = QStringLiteral("AllFCSDataSets");
    return name;
}

CDictionaryKeywords::CDictionaryKeywords() : CSmartObject(QStringLiteral("DictionaryKeywords"), QString(), true)
{
    SetUpRecognition();
}

CDictionaryKeywords::CDictionaryKeywords(const QString& name, const QString& description)
    : CSmartObject(name, description, true)
{
    SetUpRecognition();
}

CDictionaryKeywords::~CDictionaryKeywords() = default;

void CDictionaryKeywords::SetUpRecognition()
{
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(kDescriptionKey, 1, 1, QString());
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

void CDictionaryKeywords::CreateChildren()
{
    CSmartObject::CreateChildren();
    for (const DictionaryChild& family : kChildren) {
        const QString name = QString::fromLatin1(family.name).toUpper();
        if (GetChild(name))
            continue;
        CIdentificationSystem* made =
            MakeFixedChild(family.className, name, tr(family.description), QString::fromLatin1(s_className));
        auto* dictionary = dynamic_cast<CCytometerDictionary*>(made);
        if (!dictionary || !AddChild(dictionary))
            delete made;
    }
}

CCytometerDictionary* CDictionaryKeywords::GetDictionary(const QString& name) const
{
    return dynamic_cast<CCytometerDictionary*>(GetChild(name.toUpper()));
}

// --- Recognition ----------------------------------------------------------------------------------

CCytometerDictionary* CDictionaryKeywords::SelectDictionary(CFCSDataSet* dataSet)
{
    const CFCSKeywords* keywords = dataSet ? dataSet->GetTextKeywords() : nullptr;
    QString cytometer = ValueOf(keywords, "$CYT");
    QString system = ValueOf(keywords, "$SYS");
    if (cytometer.isEmpty())
        cytometer = ValueOf(keywords, "CONVERTED");
    if (cytometer.isEmpty() && system.isEmpty() && GetOwner())
        TextsOfFileManager(cytometer, system);
    return IdentifyCytometer(cytometer, system, dataSet);
}

void CDictionaryKeywords::TextsOfFileManager(QString& cytometer, QString& system)
{
    CDataTransfer reply;
    if (!SendRequest(kFileManagerRequest, &reply))
        return;
    const QVariant* entry = reply.GetArg(FileManagerEntryName());
    const CSmartObject* manager = entry ? ::FindLiveObject<CSmartObject>(*entry) : nullptr;
    if (!manager)
        return;
    // The manager's first data set; a manager without one is a configuration that cannot serve.
    const CSmartObject* list = CSmartObject::AsTree(manager->GetChild(DataSetListName()));
    const auto* first = list ? dynamic_cast<const CFCSDataSet*>(list->GetChildAt(0)) : nullptr;
    if (!first)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    const CFCSKeywords* keywords = first->GetTextKeywords();
    cytometer = ValueOf(keywords, "$CYT");
    system = ValueOf(keywords, "$SYS");
}

QString CDictionaryKeywords::RecognisedFamily(const QString& cytometer, const QString& system,
                                              const CFCSKeywords* keywords)
{
    const bool bothEmpty = cytometer.isEmpty() && system.isEmpty();
    if (ContainsAny(system, {"H.P.", "HP", "FACSMate"}))
        return QStringLiteral("FACSCAN");
    if ((Contains(cytometer, "XL ") && Contains(system, "DOS ")) || ContainsAny(cytometer, {"Epics", "Elite"}))
        return QStringLiteral("XL");
    if (Contains(cytometer, "Cytomics FC 500") || (bothEmpty && HasAll(keywords, {"@CHECKSUM", "@BARCODE", "@CYTOMETERID"})))
        return QStringLiteral("FC500");
    if (ContainsAny(cytometer, {"Gallios", "Navios"}))
        return QStringLiteral("GALLIOS\\NAVIOS");
    if (ContainsAny(cytometer, {"PARTEC", "CYVIEW", "Pro2FCS", "PROFILE", "FACSTAR", "Cytoron", "MDADS"})
        || Contains(system, "TESTDNA") || bothEmpty)
        return kGeneric;
    // LYSYS writes the files of BD instruments in its own way.
    if (ContainsAny(cytometer, {"LSRII", "ARIA"}) && Equals(ValueOf(keywords, "CREATOR"), "LYSYS"))
        return kGeneric;
    if (Contains(cytometer, "XL") && Equals(system, "Pandrel 2.0"))
        return kGeneric;
    if (Contains(cytometer, "MINIFCM"))
        return kGeneric;
    if (Contains(cytometer, "INFLUX") && Contains(system, "Spigot"))
        return kGeneric;
    if (Contains(cytometer, "Accuri"))
        return QStringLiteral("ACCURI");
    // Mass cytometers: the maker's name ("DVSSCIENCES CYTOF"), or only the instrument model
    // ("CyTOF", "Helios 6.7.1014").
    if (ContainsAny(cytometer, {"CYTOF", "HELIOS"}))
        return QStringLiteral("FLUIDIGM");
    return kGeneric;
}

CCytometerDictionary* CDictionaryKeywords::IdentifyCytometer(const QString& cytometer, const QString& system,
                                                             CFCSDataSet* dataSet)
{
    if (!GetChild(kGeneric.toUpper()))
        CreateChildren();
    CCytometerDictionary* dictionary = GetDictionary(cytometer);
    if (!dictionary) {
        const QString family =
            RecognisedFamily(cytometer, system, dataSet ? dataSet->GetTextKeywords() : nullptr);
        dictionary = GetDictionary(family);
        if (!dictionary)
            dictionary = GetDictionary(kGeneric);
        if (!dictionary)
            return nullptr;
    }
    dictionary->SetDataSet(dataSet);
    SetStringProperty(kTargetCytometerKey, dictionary->GetName(), kNotifyAlways);
    return dictionary;
}

QString CDictionaryKeywords::GetKeywordDescription(const QString& name) const
{
    return ::GetKeywordDescription(name);
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CDictionaryKeywords::GetClassVersion() const
{
    return 0;
}

QPixmap CDictionaryKeywords::GetClassIcon()
{
    return zv::ClassIcon<CDictionaryKeywords>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(128, 128, 0))); });
}

QString CDictionaryKeywords::GetSourceFileName()
{
    return QStringLiteral("filesystem\\DictionaryKeywords");
}
