// The profile list's questions about its members as a whole (names by marker kind, measurements
// still free, how many profiles classify), stepping through the profiles on the cell type's page,
// and the children editor that picks measurements from the parameter database.

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CObjectEditors.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"


namespace {

// In use: matched, enabled and not overridden.
bool IsInUse(const CZV_CellTypeParameter* profile)
{
    return profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)
           && profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)
           && !profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey);
}

}  // namespace

CZV_CellTypeParameter* CZV_AllCellTypeParameters::FindParameterForDatabaseParameter(const CCommonParameter* entry,
                                                                                    qint32* start) const
{
    if (!entry)
        return nullptr;
    for (qint32 i = start ? qMax(0, *start) : 0; i < GetChildCount(); ++i) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(GetChildAt(i));
        if (profile && profile->FindDatabaseParameter(false) == entry) {
            if (start)
                *start = i + 1;
            return profile;
        }
    }
    return nullptr;
}

QStringList CZV_AllCellTypeParameters::GetParameterNames(qint32 markerKind) const
{
    QStringList names;
    for (CDumbObject* child : GetChildren()) {
        const auto* profile = dynamic_cast<const CZV_CellTypeParameter*>(child);
        if (profile && (markerKind == 0 || profile->GetMarkerKind() == markerKind))
            names.append(profile->GetName());
    }
    return names;
}

QStringList CZV_AllCellTypeParameters::GetUnusedLiveParameterNames() const
{
    CAllCommonParameters* database = m_cellType ? m_cellType->GetParameterDatabase() : nullptr;
    if (!database)
        return {};
    QStringList names = database->GetLiveParameterNames();
    for (CDumbObject* child : GetChildren()) {
        if (dynamic_cast<const CZV_CellTypeParameter*>(child))
            names.removeOne(child->GetName());
    }
    return names;
}

bool CZV_AllCellTypeParameters::IsClassifyingParameter(const CDumbObject* child)
{
    const auto* profile = dynamic_cast<const CZV_CellTypeParameter*>(child);
    return profile && IsInUse(profile) && profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != 0
           && profile->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey);
}

qint32 CZV_AllCellTypeParameters::CountClassifyingParameters() const
{
    qint32 count = 0;
    for (CDumbObject* child : GetChildren()) {
        if (IsClassifyingParameter(child))
            ++count;
    }
    return count;
}

void CZV_AllCellTypeParameters::ShowNextParameter()
{
    ShowNeighbourParameter(+1);
}

void CZV_AllCellTypeParameters::ShowPreviousParameter()
{
    ShowNeighbourParameter(-1);
}

void CZV_AllCellTypeParameters::ShowNeighbourParameter(qint32 step)
{
    CZV_CellTypeParameter* current = m_cellType ? m_cellType->GetShownProfile() : nullptr;
    if (!current)
        return;
    const qint32 at = IndexOfChild(current);
    if (at < 0)
        return;
    CZV_CellTypeParameter* chosen = nullptr;
    for (qint32 i = at + step; i >= 0 && i < GetChildCount(); i += step) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(GetChildAt(i));
        if (profile && profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)) {
            chosen = profile;
            break;
        }
    }
    if (!chosen)
        return;
    OrganizeParameterGraphs(chosen);
    m_cellType->ShowParameterProperties(chosen);
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->FocusGraph(chosen->GetGraph());
}

void CZV_AllCellTypeParameters::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    SetStringProperty(kTreeFolderKey, QString(), kSilent);
    if (editor)
        editor->SetButtonStates(kEditorOptions);
    CZV_CellTypeMap* model = m_cellType ? m_cellType->GetModelDocument() : nullptr;
    if (!model)
        return;
    CAllCommonParameters* database = model->GetParameterDatabase();
    if (!database || database->GetChildCount() == 0)
        database = model->GetGlobalParameterDatabase();
    if (!database)
        return;
    // By name, then the live entries first; the sort keeps the name order among equals.
    database->SortChildren(kUserNameKey, false, Qt::CaseInsensitive);
    database->SortChildren(CCommonParameter::kLiveKey, true, Qt::CaseSensitive);
    database->SetBoolProperty(kAllowTableSortKey, true, kSilent);
    SetStringProperty(kPickFolderKey, database->GetObjectPath(), kSilent);
}

void CZV_AllCellTypeParameters::OnEditSmartAccepted(CEditSmart* editor)
{
    CSmartObject::OnEditSmartAccepted(editor);
    if (m_cellType) {
        m_cellType->MarkAllFittablePoints();
        m_cellType->RefreshPageHeader();
    }
    OrganizeParameterGraphs(nullptr);
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}
