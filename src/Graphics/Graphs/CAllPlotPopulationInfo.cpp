// The population list: its child table and the making of populations.

#include "Graphics/Graphs/CAllPlotPopulationInfo.h"

#include "Graphics/Graphs/CPlotPopulationInfo.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllPlotPopulationInfo, CSmartObject);

CAllPlotPopulationInfo::CAllPlotPopulationInfo()
{
    InitProperties();
}

CAllPlotPopulationInfo::CAllPlotPopulationInfo(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    InitProperties();
}

void CAllPlotPopulationInfo::InitProperties()
{
    ClearProperties();
    ClearShownProperties();
    AddShownProperty(kNameKey, 1, 1, QString());
    AddShownProperty(kColorKey, 1, 1, QString());
}

CDumbObject* CAllPlotPopulationInfo::CreateChild()
{
    return new CPlotPopulationInfo(QStringLiteral("PlotPopulation%1").arg(GetChildCount()), QString());
}

CPlotPopulationInfo* CAllPlotPopulationInfo::AddPopulation(const QString& name, int filterColumn, int filterValue,
                                                           QRgb color)
{
    CDumbObject* made = CreateChild();
    auto* population = dynamic_cast<CPlotPopulationInfo*>(made);
    if (!population) {
        delete made;
        return nullptr;
    }
    population->SetStringProperty(kNameKey, name, kNotifyWhenKeyNotifies);
    population->SetIntProperty(CPlotPopulationInfo::kFilterColumnKey, filterColumn, kNotifyWhenKeyNotifies);
    population->SetIntProperty(CPlotPopulationInfo::kFilterValueKey, filterValue, kNotifyWhenKeyNotifies);
    population->SetUIntProperty(kColorKey, color, kNotifyWhenKeyNotifies);
    if (AddChild(population))
        return population;
    // Refused: a hook may have deleted it already; otherwise it is still ours.
    if (IsLiveObject(population) && !population->GetParent())
        delete population;
    return nullptr;
}

CPlotPopulationInfo* CAllPlotPopulationInfo::GetPopulation(int index) const
{
    return dynamic_cast<CPlotPopulationInfo*>(GetChildAt(index));
}

quint16 CAllPlotPopulationInfo::GetClassVersion() const
{
    return 0;
}

QPixmap CAllPlotPopulationInfo::GetClassIcon()
{
    return zv::ClassIcon<CAllPlotPopulationInfo>();
}

QString CAllPlotPopulationInfo::GetSourceFileName()
{
    return QStringLiteral("AllPlotPopulationInfo");
}
