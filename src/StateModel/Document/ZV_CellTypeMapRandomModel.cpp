// The model document's command that makes test material in bulk: for each file a random proxy
// model, applied to the document, whose synthesised and analysed events are exported as an FCS
// file and whose document is saved beside the model and its values report.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "Configuration/CConfiguration.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CPromptService.h"
#include "Utilities/ScriptQuoting.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <optional>

namespace {

using Map = CZV_CellTypeMap;

constexpr qint32 kCreateRandomModelData = 8;
// The application's answer: the proxy-model manager.
constexpr qint64 kProxyManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_ProxyModelManager")) + 0;

[[maybe_unused]] const qint64 kRegistered = CActionManager::RegisterAction(
    QString::fromLatin1(Map::s_className), QStringLiteral("CreateRandomModelData"), CRegisterAction::USER,
    Map::CommandIdAt(kCreateRandomModelData),
    QCoreApplication::translate("CZV_CellTypeMap",
                                "Create a random model data using a set of inputs.  CreateRandomModelData(1,4,10,10000); "
                                "creates one cell type, four transitions, 10 expression profiles, 10,000 events."),
    ZV_ACTION_HANDLER(CZV_CellTypeMap, CreateRandomModel), QString());

QString HelpText()
{
    static const char* const lines[] = {
        "Syntax:\t[<identifier> = ][<object>\".\"][<className>\":\"]CreateRandomModelData([[<numFiles>][,<numCellTypes>]"
        "[,<numTransitions>][,<numFeatures>][,<numEvents>][,<showDlg>]]);",
        "<identifier>      ::= 1 if successful, 0 if not.",
        "<numFiles>        ::= number of files to create.",
        "<numCellTypes>    ::= number of cell types to create.",
        "<numTransitions>  ::= number of transitions to create for each cell type.",
        "<numFeatures>     ::= number of features (parameters) to create for each cell type.",
        "<numEvents>       ::= number of events to create for all cell types.",
        "<showDlg>         ::= if \"Show\" show a dialog; otherwise, don't.  Defaults to Show.",
        "",
        "Example:      CreateRandomModelData(1,1,4,10,30000,\"Show\");",
        "",
        "Explanation:  Creates random model data with one cell type, 4 transitions, with 10 features.  A total of 30,000 "
        "events",
        "              will be created.  The system will show a dialog before saving information about the created file.  "
        "Once created",
        "              the system will automatically add the file to the batch control.  If all goes will the routine "
        "will return a 1;",
        "              otherwise, it will return a zero.",
    };
    QString text;
    for (const char* line : lines)
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    return text;
}

struct CountPrompt
{
    const char* label;
    int initial, minimum, maximum;
};

const CountPrompt kCountPrompts[] = {
    {QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Enter number of files to generate."), 1, 1, 100},
    {QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Enter number of cell types"), 1, 1, 5},
    {QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Enter number of transitions"), 4, 1, 5},
    {QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Enter number of expression profiles per cell type"), 4, 1, 128},
    {QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Enter number events"), 50000, 10000, 1000000},
};

// The widest transition of new profiles: the registered default, or the preference when the
// configuration holds one.
double MaximumTransition(CDumbObject* from)
{
    const qint32 key = CZV_CellTypeParameter::kMaximumTransitionKey;
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    double value = descriptor ? descriptor->defaultValue.toDouble() : 20.0;
    const CSmartObject* configuration = from->GetConfiguration();
    const CSmartObject* graphics =
        configuration ? CSmartObject::AsTree(configuration->GetChild(QStringLiteral("Graphics"))) : nullptr;
    const auto* profiles =
        graphics ? dynamic_cast<const CConfigurationSection*>(graphics->GetChild(QStringLiteral("Expression Profile")))
                 : nullptr;
    if (const CConfigurationItem* item = profiles ? profiles->FindItem(key) : nullptr) {
        bool ok = false;
        const double preferred = item->GetVariantProperty(CDumbObject::kValueKey).toDouble(&ok);
        if (ok)
            value = preferred;
    }
    return value;
}

// The name itself when no proxy model, FCS file or document of it lies in the folder; otherwise
// the first "<name>_<n>" free for all three.
QString FreeModelName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const auto taken = [&](const QString& candidate) {
        for (const char* suffix : {".pzv", ".fcs", ".zv"}) {
            if (QFileInfo::exists(dir.filePath(candidate + QLatin1String(suffix))))
                return true;
        }
        return false;
    };
    QString candidate = name;
    for (qint32 n = 1; taken(candidate); ++n)
        candidate = QStringLiteral("%1_%2").arg(name).arg(n);
    return candidate;
}

}  // namespace

void CZV_CellTypeMap::CreateRandomModel(CDataTransfer* packet)
{
    const QVariant* first = packet->GetArg(CDataTransfer::ArgName(1));
    if (first && first->toString().compare(QLatin1String("Help"), Qt::CaseInsensitive) == 0) {
        packet->SetArg(CDataTransfer::ReturnName(), HelpText());
        return;
    }

    qint32 counts[5] = {};
    for (qint32 i = 0; i < 5; ++i) {
        const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(i + 1));
        if (argument && !argument->isNull()) {
            counts[i] = argument->toInt();
            continue;
        }
        const CountPrompt& prompt = kCountPrompts[i];
        const std::optional<int> answer =
            CPromptService::AskInteger(GetMainWindow(), tr("User Input"), tr(prompt.label), prompt.initial,
                                       prompt.minimum, prompt.maximum, 1);
        if (!answer)
            return;
        counts[i] = *answer;
    }
    const auto [files, cellTypes, transitions, profiles, events] = counts;
    const QVariant* showArg = packet->GetArg(CDataTransfer::ArgName(6));
    bool show = !showArg || showArg->isNull() ||
                showArg->toString().compare(QLatin1String("Show"), Qt::CaseInsensitive) == 0;

    const double widestTransition = MaximumTransition(this);
    for (qint32 file = 0; file < files; ++file) {
        const QString folder = GetStringProperty(kExportModelPathKey);
        auto* model = new CZV_ProxyModel(QStringLiteral("Exact"), QString());
        model->SetStringProperty(kFilePathKey, folder, kSilent);
        model->m_widestTransition = widestTransition;

        auto* manager = dynamic_cast<CZV_ProxyModelManager*>(m_proxyManager.Get());
        if (!manager) {
            CDataTransfer request;
            if (SendRequest(kProxyManagerRequest, &request)) {
                if (const QVariant* address = request.GetArg(CDataTransfer::ReturnName()))
                    manager = ::FindLiveObject<CZV_ProxyModelManager>(*address);
            }
            m_proxyManager.Set(manager);
        }
        // Without a manager the model stays ours; the document is rebuilt from it all the same.
        std::unique_ptr<CZV_ProxyModel> unowned(model);
        if (manager && manager->AddModelToGroup(model, 0, true))
            unowned.release();

        if (file > 0)
            show = false;
        const bool made =
            CreateRandomProxyModel(model, cellTypes, transitions, profiles, events, folder, show);
        if (IsUserAbortSet())
            break;
        if (!made) {
            packet->m_errorCode = 2;
            packet->m_errorMessage =
                tr("There was some kind of problem creating the random model.  Check to make sure that number of "
                   "cell types, transitions, parameters, and events are all legal.");
            return;
        }

        // Made within one minute of another hour, a name could be one already written: the
        // files of this model never replace another's.
        const QString name =
            FreeModelName(folder, model->GetStringProperty(CZV_ProxyModel::kProxyModelNameKey));
        model->SetStringProperty(CZV_ProxyModel::kProxyModelNameKey, name, kSilent);
        model->Save(QDir(folder).filePath(name + QStringLiteral(".pzv")), show, true, true);
        SetStringProperty(kExportModelPathKey, model->GetStringProperty(kFilePathKey), kNotifyWhenKeyNotifies);

        model->ApplyToCellTypeMap();

        const QString showText = show ? QStringLiteral("Show") : QStringLiteral("NoShow");
        const QString protocol = GetStringProperty(kProtocolNameKey);
        QString exportFolder = GetStringProperty(kExportModelPathKey);
        if (!exportFolder.endsWith(QLatin1Char('/')))
            exportFolder += QLatin1Char('/');
        const QString lines[] = {
            QStringLiteral("SynthesizeData(%1);").arg(ScriptQuote(QString::number(events))),
            QStringLiteral("AnalyzeData();"),
            QStringLiteral("ExportModelData(%1,%2,0,%3);")
                .arg(ScriptQuote(u"FCS"), ScriptQuote(protocol + QStringLiteral(".fcs")), ScriptQuote(showText)),
            QStringLiteral("SaveDocument(%1,%2);").arg(ScriptQuote(exportFolder + protocol), ScriptQuote(showText)),
        };
        for (const QString& line : lines)
            Submit(line, true);

        model->SaveModelValues();
    }
    packet->SetArg(CDataTransfer::ReturnName(), 1);
}
