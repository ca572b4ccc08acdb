// Adding measurements to cell types: the user picks measurements of the model's parameter
// database in a children editor and the cell types in a check-box list; each chosen cell type
// gets an expression profile for every chosen measurement it lacks.

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "SmartSystem/PositionedAction.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QObject>

#include <memory>

ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 13, "AddMeasurements", CRegisterAction::USER,
                      QStringLiteral("Add measurements to one or more cell types. (e.g. AddMeasurements(); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoAddMeasurements));

namespace {

// The measurement editor's buttons: Add, Insert, Delete, Cancel, Up and Down and the pick list.
constexpr quint32 kMeasurementEditorButtons = 3345;

// Runs the children editor of the chosen measurements with the database copy as its pick list;
// true when it was accepted.
bool RunMeasurementEditor(CAllCommonParameters* chosen, CAllCommonParameters* offered, QWidget* parent)
{
    CEditSmart* editor = CObjectEditorFactory::CreateChildrenEditor(chosen, true, parent);
    if (!editor)
        return false;
    editor->SetButtonStates(kMeasurementEditorButtons);
    editor->SetPickList(offered, offered->GetStringProperty(CDumbObject::kUserNameKey));
    editor->SetMessage(CZV_AllCellTypes::tr("Choose one or more measurements to display in the cell types to be "
                                            "selected. ") +
                       CZV_AllCellTypes::tr("If a cell type already has a measurement, it will be ignored. "));
    const bool accepted = editor->Run() == 1;
    if (auto* dialog = dynamic_cast<QObject*>(editor))
        dialog->deleteLater();
    else
        delete editor;
    return accepted;
}

}  // namespace

void CZV_AllCellTypes::AddMeasurementsFromCommand()
{
    if (GetMainWindow())
        ShowStatus(tr("Add measurements..."));
    CZV_CellTypeMap* owner = GetOwner();
    CAllCommonParameters* database = owner ? owner->GetParameterDatabase() : nullptr;
    if (!database)
        return;

    // Both databases live only for the command.
    const QString offeredName = QStringLiteral("All Measurements");
    auto offered = std::make_unique<CAllCommonParameters>(offeredName, QString());
    offered->SetChildrenCopyEnabled(true);
    offered->CopyFrom(database);
    offered->SetStringProperty(kNameKey, offeredName, kSilent);
    offered->SetStringProperty(kUserNameKey, offeredName, kSilent);
    offered->SetBoolProperty(kAllowTableSortKey, true, kSilent);
    offered->SortChildren(kUserNameKey, false, Qt::CaseInsensitive);
    offered->ClearShownProperties();
    offered->AddShownProperty(kUserNameKey, 0, 1, QString());
    offered->AddShownProperty(CCommonParameter::kAbbreviationKey, 0, 1, QString());
    offered->AddShownProperty(CCommonParameter::kCurrentParamIndexKey, 0, 1, QString());

    auto chosen = std::make_unique<CAllCommonParameters>(QStringLiteral("All Selected Measurements"), QString());
    chosen->SetBoolProperty(kAllowTableSortKey, false, kSilent);
    chosen->ClearShownProperties();
    chosen->AddShownProperty(kUserNameKey, 0, 1, QString());
    chosen->AddShownProperty(CCommonParameter::kAbbreviationKey, 0, 1, QString());

    if (!RunMeasurementEditor(chosen.get(), offered.get(), GetMainWindow()))
        return;

    CQlxCBChoiceDlg choices(QStringLiteral("Choose Cell Types"), QString());
    choices.SetWindowTitle(tr("Choose Cell Types"));
    choices.SetPrompt(tr("Choose the cell types that will include the selected measurements. "));
    choices.SetNamesColumnTitle(tr("Cell Type"));
    const CZV_CellType* active = owner->GetActiveCellType();
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        const CZV_CellType* cellType = GetCellTypeAt(i);
        if (!cellType)
            continue;
        const QString label = cellType->GetStringProperty(kUserNameKey);
        const bool ticked = cellType == active;
        // Two cell types may share a user name; each keeps an entry of its own.
        CQlxOptionItem* option = choices.AddOption(label, ticked);
        if (!option) {
            option = choices.AddOption(choices.MakeUniqueChildName(nullptr, label), ticked);
            if (option)
                option->SetStringProperty(kUserNameKey, label, kNotifyWhenKeyNotifies);
        }
        if (option)
            option->UserData().SetArg(QStringLiteral("Position"), i);
    }
    if (choices.Edit(true, GetMainWindow()) != 1)
        return;

    for (qint32 j = 0; j < choices.GetChildCount(); ++j) {
        const CQlxOptionItem* option = choices.GetOptionAt(j);
        const QVariant* position = option ? option->UserData().GetArg(QStringLiteral("Position")) : nullptr;
        if (!option || !option->IsChecked() || !position)
            continue;
        CZV_CellType* cellType = GetCellTypeAt(position->toInt());
        CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
        if (!profiles)
            continue;
        for (CDumbObject* child : chosen->GetChildren()) {
            auto* measurement = dynamic_cast<CCommonParameter*>(child);
            if (!measurement)
                continue;
            const QString lookup = measurement->GetStringProperty(CCommonParameter::kLookupParamNameKey);
            if (profiles->FindParameterByLookupName(lookup))
                continue;
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->CreateChild());
            if (!profile)
                continue;
            profile->CopyFrom(measurement);
            if (!profiles->AddChild(profile)) {
                delete profile;
                continue;
            }
            if (!cellType->GetShownProfile())
                cellType->ShowParameterProperties(profile);
        }
        cellType->MarkAllFittablePoints();
        cellType->RefreshPageHeader();
        profiles->OrganizeParameterGraphs(nullptr);
    }
    DelayedSubmit(QStringLiteral("AnalyzeData(); "));
}

void CZV_AllCellTypes::DoAddMeasurements(CDataTransfer* /*packet*/)
{
    AddMeasurementsFromCommand();
}
