#pragma once
// A model document under a test application that runs the document commands the way the
// program does.  The application has a command processor of its own, which keeps every line
// submitted to it (at once or from the delayed list) and runs only the lines a test lets
// through; the method library "Project Manager" with its current method in a temporary folder;
// the FCS file manager "FCS_FM"; the list-mode engine; information, configuration, colour
// palette, the shared random table and a global parameter database.  The model's "Local
// Parameter Database" lies under the document, as in the program.  The user's documents folder
// is a folder of the same temporary folder, and prompts are scripted.

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Data/CRandomArray.h"
#include "Transforms/CColorPalette.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CListModeEngine.h"
#include "../../Platform/FakeSpecialFolders.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CFCSFileManager.h"
#include "support/TestStatusBar.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace doctest {

inline constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));
inline constexpr qint64 kConfigurationRequest = zv::CommandBaseOf(zv::ClassIdOf("CBrilliantObject")) + 0;

// Keeps the lines submitted; runs only those listed in `runs`.
class CRecordingProcessor : public CCommandProcessor
{
public:
    struct Line
    {
        QString text;
        bool forced = false;
        // What the line gave when it was run.
        qint32 errorCode = 0;
        QString errorMessage;
    };

    CRecordingProcessor() : CCommandProcessor(QStringLiteral("CommandProcessor"), QString()) {}

    CDataTransfer Submit(const QString& text, bool force) override
    {
        lines.push_back({text, force, 0, QString()});
        if (!runs.contains(text))
            return CDataTransfer();
        const size_t at = lines.size() - 1;
        CDataTransfer result = CCommandProcessor::Submit(text, force);
        lines[at].errorCode = result.m_errorCode;
        lines[at].errorMessage = result.m_errorMessage;
        return result;
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const Line& line : lines)
            texts << line.text;
        return texts;
    }
    // The waiting delayed lines.
    QStringList Pending() const
    {
        const CDelayedCommands* delayed = GetDelayedCommands();
        return delayed ? delayed->PendingTexts() : QStringList();
    }

    std::vector<Line> lines;
    QStringList runs;
};

// Answers the application's requests with the objects of the tree.
class CDocumentTestRoot : public CSmartObject
{
public:
    CDocumentTestRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Test application"))
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
    }
    ~CDocumentTestRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        const auto it = entries.constFind(id);
        if (!packet || it == entries.constEnd())
            return CSmartObject::ProcessRequest(sender, id, packet);
        packet->SetArg(it.value().first, it.value().second);
        return true;
    }

    // As the application root: the command processor learns the first object of every class, the
    // object a script command without an object runs on.
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == OBJECT_ADDED || id == OBJECT_REMOVED) {
            if (CDumbObject* processor = GetChild(QStringLiteral("CommandProcessor")))
                processor->ProcessMessage(sender, id, parameter, packet);
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }

    // Request id -> (entry name, value).
    QHash<qint64, std::pair<QString, QVariant>> entries;
};

inline qulonglong AddressOf(const void* object)
{
    return qulonglong(reinterpret_cast<quintptr>(object));
}

struct DocumentTree
{
    // Keys whose defaults the document's preferences replace; put back afterwards.
    static constexpr qint32 kPreferenceKeys[] = {CZV_CellTypeMap::kSpecimenKeywordKey,
                                                 CZV_CellTypeMap::kExportClassificationInfoKey,
                                                 CZV_CellTypeMap::kSynthesisThresholdKey,
                                                 CZV_OtherCellType::kWasteColorKey};

    DocumentTree() : specialFolders(CFakeSpecialFolders::Below(folder.path()))
    {
        for (const qint32 key : kPreferenceKeys) {
            if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
                defaults.emplace_back(key, descriptor->defaultValue);
        }
        QDir().mkpath(MethodFolder());
        info.SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane"));
        info.SetArg(CAppInfo::kAppVersion, QStringLiteral("2.1"));
        info.SetArg(CAppInfo::kAppBuildVersion, QStringLiteral("7"));
        info.SetArg(CAppInfo::kAppSettingsPath, folder.path() + QStringLiteral("/user/"));
        info.SetArg(CAppInfo::kAppSharedSettingsPath, folder.path() + QStringLiteral("/shared/"));
        Answer(kApplicationBase + 7, CDataTransfer::ReturnName(), AddressOf(&info));
        Answer(kApplicationBase + 0, CDataTransfer::ReturnName(), statusBar.Address());

        processor = new CRecordingProcessor;
        root->AttachToTree(root.get(), processor);
        root->AddChild(processor);
        configuration = new CConfiguration;
        root->AddChild(configuration);
        Answer(kConfigurationRequest, CDataTransfer::ReturnName(), ObjectAddress(configuration));
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(information);
        Answer(kApplicationBase + 5, CDataTransfer::ReturnName(), ObjectAddress(information));
        // The application keeps the name of the opened file here; no file is open.
        information->AddInformation(QStringLiteral("OpenedFileName"), QString(), QStringLiteral("Application"),
                                    QString());
        palette = new CColorPalette(QStringLiteral("Color Palette"), QString());
        root->AddChild(palette);
        Answer(kApplicationBase + 9, CDataTransfer::ReturnName(), ObjectAddress(palette));
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        root->AddChild(random);
        Answer(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, CDataTransfer::ReturnName(), ObjectAddress(random));
        engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        root->AddChild(engine);
        engine->SetHoldReprocessing(true);
        files = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        root->AddChild(files);
        Answer(CFCSFileManager::FILE_MANAGER_REQUEST, QStringLiteral("FCS File Manager"), ObjectAddress(files));
        methods = new CZV_MethodManager(QStringLiteral("Project Manager"), QStringLiteral("Project management system"));
        root->AddChild(methods);
        methods->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, MethodFolder(), CPropertyManager::kSilent);
        methods->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Panel A"),
                                   CPropertyManager::kSilent);
        global = new CAllCommonParameters(QStringLiteral("Global Parameter Database"), QString());
        root->AddChild(global);
        Answer(CAllCommonParameters::GLOBAL_DATABASE_REQUEST, QStringLiteral("Global Parameter Database"),
               ObjectAddress(global));

        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        root->AddChild(document);
        document->SetClassificationWorkers(1);
        database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        document->AddChild(database);
        Answer(CAllCommonParameters::LOCAL_DATABASE_REQUEST, QStringLiteral("Parameter Database"),
               ObjectAddress(database));
        // What joining the tree queued is done; tests see only their own lines.
        processor->GetDelayedCommands()->RunDelayedCommandsNow();
        processor->lines.clear();
    }
    ~DocumentTree()
    {
        root.reset();
        for (const auto& [key, value] : defaults) {
            if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
                descriptor->defaultValue = value;
        }
    }
    DocumentTree(const DocumentTree&) = delete;
    DocumentTree& operator=(const DocumentTree&) = delete;

    void Answer(qint64 id, const QString& entry, const QVariant& value) { root->entries.insert(id, {entry, value}); }

    // The current method's folder, ending in "/".
    QString MethodFolder() const { return folder.path() + QStringLiteral("/Methods/Panel A/"); }
    QString DocumentsFolder() const { return folder.path() + QStringLiteral("/Documents/"); }

    // Runs a command of the document.
    CDataTransfer Run(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(document, &transfer);
        return transfer;
    }
    static const QVariant* Result(const CDataTransfer& transfer)
    {
        return transfer.GetArg(CDataTransfer::ReturnName());
    }

    CZV_CellType* AddCellType(const QString& name)
    {
        CZV_CellType* cellType = document->AddNewCellType(name);
        if (cellType)
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        return cellType;
    }

    // A matched, classifying profile of the measurement with points (param, state, spread).
    static CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& measurement, qint32 profileType,
                                             const std::vector<std::vector<double>>& points)
    {
        auto* profile = new CZV_CellTypeParameter(measurement, measurement);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, measurement, CPropertyManager::kSilent);
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, profileType, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
        qint32 i = 0;
        for (const std::vector<double>& p : points) {
            auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), p.at(0), p.at(1), p.at(2));
            profile->GetAllDefinitionPoints()->AddChild(point);
        }
        return profile;
    }

    QTemporaryDir folder;
    CSpecialFoldersGuard specialFolders;
    CScriptedPromptGuard prompts;
    CAppInfo info;
    testsupport::TestStatusBar statusBar;
    std::unique_ptr<CDocumentTestRoot> root = std::make_unique<CDocumentTestRoot>();
    CRecordingProcessor* processor = nullptr;
    CConfiguration* configuration = nullptr;
    CAllInformation* information = nullptr;
    CColorPalette* palette = nullptr;
    CRandomArray* random = nullptr;
    CListModeEngine* engine = nullptr;
    CFCSFileManager* files = nullptr;
    CZV_MethodManager* methods = nullptr;
    CAllCommonParameters* global = nullptr;
    CZV_CellTypeMap* document = nullptr;
    CAllCommonParameters* database = nullptr;
    std::vector<std::pair<qint32, QVariant>> defaults;
};

}  // namespace doctest
