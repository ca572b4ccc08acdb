#include "StateModel/CanvasObjects/ZV_DragInformationTable.h"

#include "Graphics/Canvas/CGraphUtils.h"
#include "Information/CInformationTable.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"

ZV_REGISTER_CLASS(CZV_DragInformationTable, CDragInformationTable);

CZV_DragInformationTable::CZV_DragInformationTable()
{
    SetUp();
}

CZV_DragInformationTable::CZV_DragInformationTable(QWidget* parent, const QString& name)
    : CDragInformationTable(name, QString())
{
    if (parent)
        setParent(parent);
    SetUp();
}

void CZV_DragInformationTable::SetUp()
{
    SetDoubleProperty(kXDefaultSizeInInchesKey, 1.5, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 1.5, kNotifyWhenKeyNotifies);
}

QString CZV_DragInformationTable::GetDescription()
{
    const QString gap(12, QLatin1Char(' '));
    return tr("The Table object is used to display analysis results and keywords on the report.%1"
              "It is created using the Table tool on the Workspace toolbar. <br><br>%1"
              "A table has a user-defined number of rows and columns,%1"
              "which can be changed by double-clicking the object and editing the fields.<br><br>%1"
              "The cells in a table can contain text and keywords. Keywords must be%1"
              "surrounded with square brackets to be interpreted as keywords and evaluated.")
        .arg(gap);
}

bool CZV_DragInformationTable::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == zv::modelcanvas::kModelNotification) {
        if (code == zv::modelcanvas::kFittingStepBegins) {
            m_updatesSuspended = true;
        } else if (code == zv::modelcanvas::kFittingStepEnded) {
            m_updatesSuspended = false;
        } else if (code == zv::modelcanvas::kAnalysisFinished && !m_updatesSuspended) {
            if (CInformationTable* table = GetInformationTable())
                table->NotifyChildrenChanged();
            CGraphUtils::UpdateWidget(this);
            return true;
        }
    }
    return CDragInformationTable::OnNotify(sender, id, code, packet);
}

void CZV_DragInformationTable::CreateAllCommunications()
{
    CDragInformationTable::CreateAllCommunications();
    if (zv::modelcanvas::IsLive(*this))
        zv::modelcanvas::LinkToModel(*this);
}

QPixmap CZV_DragInformationTable::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragInformationTable>();
}
