// The shared graph half: its title key and its engine.

#include "Graphics/Graphs/CGraphCommon.h"

#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_PROPERTY_KEY(CGraphCommon::kGraphTitleKey, "GraphTitle", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CGraphCommon, CDragObject);

CGraphCommon::CGraphCommon()
    : CDragObject(QStringLiteral("GraphCommon"), QString())
{
}

CGraphCommon::CGraphCommon(const QString& name, CListModeEngine* engine, const QString& description)
    : CDragObject(name, description)
    , m_engine(engine)
{
}

CGraphCommon::~CGraphCommon() = default;

quint16 CGraphCommon::GetClassVersion() const
{
    return 0;
}

QPixmap CGraphCommon::GetClassIcon()
{
    return zv::ClassIcon<CGraphCommon>();
}

QString CGraphCommon::GetSourceFileName()
{
    return QStringLiteral("GraphCommon");
}
