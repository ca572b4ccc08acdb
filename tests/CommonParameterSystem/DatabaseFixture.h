#pragma once
// A test tree laid out as the application lays out the two parameter databases: the global
// database ("Parameter Database", user name "Global Parameter Database", kind 1) under the root,
// the local one ("Local Parameter Database", kind 0) under a model node, a colour palette, and a
// root that answers the two database requests with the entries the application uses, the palette
// request and the settings-folder request (a temporary folder).  A listener records the
// databases' notifications.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CommonParameterSystem/CParameterCondition.h"
#include "ListModeEngine/ParameterNames.h"
#include "SmartSystem/CAppInfo.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"

#include "../SmartSystem/PropertyTestSupport.h"
#include "../SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dbtest {

// One notification of a database: its type and the packet's entries.
struct Heard
{
    qint32 type = 0;
    QVariantMap values;
};

class CDatabaseListener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CAllCommonParameters::DATABASE_CHANGED)
            return false;
        Heard heard;
        heard.type = code;
        if (packet) {
            for (const char* name : {"Lookup Name", "Name", "UserName", "Update Graphics", "PropertyID", "PropertyValue"}) {
                if (const QVariant* value = packet->GetArg(QString::fromLatin1(name)))
                    heard.values.insert(QString::fromLatin1(name), *value);
            }
        }
        heard_.append(heard);
        return true;
    }
    QList<qint32> Types() const
    {
        QList<qint32> types;
        for (const Heard& heard : heard_)
            types.append(heard.type);
        return types;
    }
    QList<Heard> heard_;
};

class CDatabaseOwner : public treetest::CTestRoot
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == CAllCommonParameters::LOCAL_DATABASE_REQUEST && local) {
            packet->SetArg(QStringLiteral("Parameter Database"), ObjectAddress(local));
            return true;
        }
        if (id == CAllCommonParameters::GLOBAL_DATABASE_REQUEST && global) {
            packet->SetArg(QStringLiteral("Global Parameter Database"), ObjectAddress(global));
            return true;
        }
        return treetest::CTestRoot::ProcessRequest(sender, id, packet);
    }

    CAllCommonParameters* local = nullptr;
    CAllCommonParameters* global = nullptr;
};

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        info = std::make_unique<CAppInfo>();
        info->SetArg(CAppInfo::kAppSettingsPath, folder.path() + QStringLiteral("/user/"));
        info->SetArg(CAppInfo::kAppSharedSettingsPath, folder.path() + QStringLiteral("/shared/"));
        root = std::make_unique<CDatabaseOwner>();
        root->answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(info.get())));
        palette = new CColorPalette(QStringLiteral("Palette"), QString());
        root->AddChild(palette);
        palette->GeneratePalette(32, CColorPalette::kConstant);
        root->answers.insert(treetest::kApplicationRequestBase + 9, ObjectAddress(palette));

        global = MakeDatabase(QStringLiteral("Parameter Database"), CAllCommonParameters::kGlobal);
        global->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Global Parameter Database"),
                                  CPropertyManager::kSilent);
        root->AddChild(global);
        model = treetest::NewNode(QStringLiteral("Model"));
        root->AddChild(model);
        local = MakeDatabase(QStringLiteral("Local Parameter Database"), CAllCommonParameters::kLocal);
        model->AddChild(local);
        root->global = global;
        root->local = local;
        listener.CIRegisterNotify(local, CAllCommonParameters::DATABASE_CHANGED);
        globalListener.CIRegisterNotify(global, CAllCommonParameters::DATABASE_CHANGED);
    }
    void TearDown() override
    {
        root.reset();
    }

    static CAllCommonParameters* MakeDatabase(const QString& name, qint32 kind)
    {
        auto* database = new CAllCommonParameters(name, QStringLiteral("Contains parameter database"));
        database->SetKind(kind);
        database->SetRememberActive(kind == CAllCommonParameters::kGlobal);
        return database;
    }

    // A new entry with one condition, added to the database, with its lookup name.
    static CCommonParameter* AddEntry(CAllCommonParameters* database, const QString& name, const QString& shortName,
                                      const QString& longName)
    {
        auto* entry = new CCommonParameter(name, QString());
        database->AddChild(entry);
        entry->AddCondition(shortName, longName);
        SetLookupParamName(entry, MakeShortLongParameterName(shortName, longName, QString()), CPropertyManager::kSilent);
        return entry;
    }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    QTemporaryDir folder;
    std::unique_ptr<CAppInfo> info;
    std::unique_ptr<CDatabaseOwner> root;
    CColorPalette* palette = nullptr;
    CSmartObject* model = nullptr;
    CAllCommonParameters* global = nullptr;
    CAllCommonParameters* local = nullptr;
    CDatabaseListener listener;
    CDatabaseListener globalListener;
};

}  // namespace dbtest
