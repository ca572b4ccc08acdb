#include "StateModel/Export/ZV_AllExportParameters.h"

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Export/ZV_ExportParameter.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_AllExportParameters, CSmartObject);

CZV_AllExportParameters::CZV_AllExportParameters()
{
    SetUp();
}

CZV_AllExportParameters::CZV_AllExportParameters(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_AllExportParameters::SetUp()
{
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, QString());
    AddShownProperty(CZV_ExportParameter::kExportParamSelectionOnKey, 1, 1, QString());
    AddShownProperty(CZV_ExportParameter::kExportParamNumAppearancesKey, 0, 1, QString());
    AddShownProperty(CZV_ExportParameter::kExportParamHighestResolutionKey, 1, 1, QString());
}

QPixmap CZV_AllExportParameters::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllExportParameters>();
}

void CZV_AllExportParameters::UpdateMergingParameterStates()
{
    for (CDumbObject* child : GetChildren()) {
        if (auto* parameter = dynamic_cast<CZV_ExportParameter*>(child))
            parameter->NotifyPropertyState(
                CZV_ExportParameter::kExportParamUseAsMergingParameterKey,
                CanMergeOn(parameter->GetIntProperty(CZV_ExportParameter::kExportParamNumAppearancesKey)));
    }
}

bool CZV_AllExportParameters::TakesNewChildFromStream(const QString& /*name*/, qint32 classId) const
{
    return CIdentificationSystem::IsDerivedFrom(classId, CZV_ExportParameter::s_classId);
}

void CZV_AllExportParameters::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor) {
        editor->SetButtonStates(kEditorButtons);
        editor->SetTitle(tr("Select those parameters to export..."));
    }
    UpdateMergingParameterStates();
}
