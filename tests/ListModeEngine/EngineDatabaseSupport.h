#pragma once
// The engine under an owner that also answers for the two parameter databases as the application
// does: the local one ("Local Parameter Database", answered in the entry "Parameter Database"),
// the global one ("Parameter Database", user name "Global Parameter Database"), the engine itself
// and the colour palette.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "Transforms/CColorPalette.h"
#include "ListModeEngine/EngineTestSupport.h"

namespace zvtest {

constexpr qint64 kPaletteRequest = kApplicationBase + 9;

class CEngineDatabaseOwner : public CEngineOwner
{
public:
    CEngineDatabaseOwner()
    {
        palette = new CColorPalette(QStringLiteral("Palette"), QString());
        AddChild(palette);
        palette->GeneratePalette(32, CColorPalette::kConstant);
        global = new CAllCommonParameters(QStringLiteral("Parameter Database"), QString());
        global->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Global Parameter Database"),
                                  CPropertyManager::kSilent);
        global->SetKind(CAllCommonParameters::kGlobal);
        global->SetRememberActive(false);
        AddChild(global);
        local = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
        local->SetKind(CAllCommonParameters::kLocal);
        local->SetRememberActive(false);
        AddChild(local);
        // This owner is no tree root, so the tree does not create the links by itself.
        local->CreateAllCommunications();
        global->CreateAllCommunications();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CAllCommonParameters::kEngineRequest) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        if (packet && id == CAllCommonParameters::LOCAL_DATABASE_REQUEST && answerLocal) {
            packet->SetArg(QStringLiteral("Parameter Database"), ObjectAddress(local));
            return true;
        }
        if (packet && id == CAllCommonParameters::GLOBAL_DATABASE_REQUEST && answerGlobal) {
            packet->SetArg(QStringLiteral("Global Parameter Database"), ObjectAddress(global));
            return true;
        }
        if (packet && id == kPaletteRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(palette));
            return true;
        }
        return CEngineOwner::ProcessRequest(sender, id, packet);
    }

    // A new entry of the database with one condition and its lookup name.
    static CCommonParameter* AddEntry(CAllCommonParameters* database, const QString& userName, const QString& shortName,
                                      const QString& longName)
    {
        const QString joined = MakeShortLongParameterName(shortName, longName, QString());
        auto* entry = new CCommonParameter(joined, QString());
        database->AddChild(entry);
        entry->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kSilent);
        entry->AddCondition(shortName, longName);
        SetLookupParamName(entry, joined, CPropertyManager::kSilent);
        return entry;
    }

    // The entries not marked for removal.
    static qint32 KeptEntries(const CAllCommonParameters* database)
    {
        qint32 kept = 0;
        for (qint32 i = 0; i < database->GetChildCount(); ++i)
            kept += database->GetEntry(i) && !database->GetEntry(i)->IsObsolete() ? 1 : 0;
        return kept;
    }

    CColorPalette* palette = nullptr;
    CAllCommonParameters* local = nullptr;
    CAllCommonParameters* global = nullptr;
    bool answerLocal = true;
    bool answerGlobal = true;
};

}  // namespace zvtest
