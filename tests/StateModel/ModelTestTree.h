#pragma once
// A test application for the model's objects: a root that answers the application's requests for
// the well-known objects (status bar, information, colour palette, configuration, application
// information, the local parameter database) and keeps the script lines handed to its command
// processor, with the list-mode engine, the information object, the colour palette, the
// configuration and a parameter database as its children.  Registered preferences replace their
// keys' defaults; the tree puts them back.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Transforms/CColorPalette.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "support/TestStatusBar.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace modeltest {

inline constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));
inline constexpr qint64 kConfigurationRequest = zv::CommandBaseOf(zv::ClassIdOf("CBrilliantObject")) + 0;
inline constexpr qint64 kFileManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 4;

// Keeps every line submitted to it, at once or delayed, instead of running it.
class CKeepingProcessor : public CActionManager
{
public:
    CDataTransfer Submit(const QString& text, bool force) override
    {
        submitted.append(text);
        return CDataTransfer();
    }
    void DelayedSubmit(const QString& text) override { delayed.append(text); }

    QStringList submitted;
    QStringList delayed;
};

class CModelTestRoot : public CSmartObject
{
public:
    CModelTestRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Test application"))
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
    }
    ~CModelTestRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CAllCommonParameters::LOCAL_DATABASE_REQUEST && database) {
            packet->SetArg(QStringLiteral("Parameter Database"), ObjectAddress(database));
            return true;
        }
        if (packet && id == CAllCommonParameters::GLOBAL_DATABASE_REQUEST && globalDatabase) {
            packet->SetArg(QStringLiteral("Global Parameter Database"), ObjectAddress(globalDatabase));
            return true;
        }
        if (packet && id == kFileManagerRequest && fileManager) {
            packet->SetArg(QStringLiteral("FCS File Manager"), ObjectAddress(fileManager));
            return true;
        }
        if (const auto named = namedAnswers.constFind(id); packet && named != namedAnswers.constEnd()) {
            packet->SetArg(named.value().first, named.value().second);
            return true;
        }
        const auto it = answers.constFind(id);
        if (!packet || it == answers.constEnd())
            return CSmartObject::ProcessRequest(sender, id, packet);
        packet->SetArg(CDataTransfer::ReturnName(), it.value());
        return true;
    }

    CKeepingProcessor processor;
    QHash<qint64, QVariant> answers;
    // Requests answered under an entry of their own instead of "Return".
    QHash<qint64, std::pair<QString, QVariant>> namedAnswers;
    CAllCommonParameters* database = nullptr;
    // Answers the global-database request when set.
    CAllCommonParameters* globalDatabase = nullptr;
    // Answers the file-manager request when set (objects ask for it when they join the tree).
    CSmartObject* fileManager = nullptr;
};

inline qulonglong AddressOf(const void* object)
{
    return qulonglong(reinterpret_cast<quintptr>(object));
}

// The application with its children; the model's objects are added to `root` by each test.
struct ModelTestTree
{
    explicit ModelTestTree(std::initializer_list<qint32> preferenceKeys = {})
    {
        for (const qint32 key : preferenceKeys) {
            if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
                defaults.emplace_back(key, descriptor->defaultValue);
        }
        info.SetArg(CAppInfo::kAppSettingsPath, folder.path() + QStringLiteral("/user/"));
        info.SetArg(CAppInfo::kAppSharedSettingsPath, folder.path() + QStringLiteral("/shared/"));
        root->answers.insert(kApplicationBase + 7, AddressOf(&info));
        root->answers.insert(kApplicationBase + 0, statusBar.Address());

        configuration = new CConfiguration;
        root->AddChild(configuration);
        root->answers.insert(kConfigurationRequest, ObjectAddress(configuration));
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(information);
        root->answers.insert(kApplicationBase + 5, ObjectAddress(information));
        palette = new CColorPalette(QStringLiteral("Color Palette"), QString());
        root->AddChild(palette);
        root->answers.insert(kApplicationBase + 9, ObjectAddress(palette));
        database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        root->AddChild(database);
        root->database = database;
        engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        root->AddChild(engine);
    }
    ~ModelTestTree()
    {
        root.reset();
        for (const auto& [key, value] : defaults) {
            if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
                descriptor->defaultValue = value;
        }
    }
    ModelTestTree(const ModelTestTree&) = delete;
    ModelTestTree& operator=(const ModelTestTree&) = delete;

    // A used (and live) measurement of the database at a column of "Transformed".
    CCommonParameter* AddUsedParameter(const QString& name, qint32 column, qint32 resolution, qint32 offset)
    {
        CCommonParameter* parameter = database->FindOrCreateParameter(name, name);
        parameter->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        parameter->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
        parameter->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, column, CPropertyManager::kSilent);
        parameter->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, resolution, CPropertyManager::kSilent);
        parameter->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, offset, CPropertyManager::kSilent);
        return parameter;
    }

    QTemporaryDir folder;
    CAppInfo info;
    testsupport::TestStatusBar statusBar;
    std::unique_ptr<CModelTestRoot> root = std::make_unique<CModelTestRoot>();
    CConfiguration* configuration = nullptr;
    CAllInformation* information = nullptr;
    CColorPalette* palette = nullptr;
    CAllCommonParameters* database = nullptr;
    CListModeEngine* engine = nullptr;
    std::vector<std::pair<qint32, QVariant>> defaults;
};

}  // namespace modeltest
