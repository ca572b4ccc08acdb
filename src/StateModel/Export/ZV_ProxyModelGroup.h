#pragma once
// A numbered group of proxy models, a child of the proxy-model manager: its children are the
// proxy models, listed with their names, model names and events.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_ProxyModelGroup : public CSmartObject
{
    ZV_CLASS(CZV_ProxyModelGroup)
    Q_DECLARE_TR_FUNCTIONS(CZV_ProxyModelGroup)

public:
    CZV_ProxyModelGroup();
    CZV_ProxyModelGroup(const QString& name, const QString& description);

    // The columns of the children list: Name, Model and Events.
    void SetupShownProperties();
    // The settings a group shares with the manager that holds the groups.
    static void InitProxyModelContainer(CSmartObject* container);

    // A group links to nothing.
    void CreateAllCommunications() override {}
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModelGroup"); }
};
