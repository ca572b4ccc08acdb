#pragma once
// The registry of one model's maps: the document's child "Zorvane Tree".  It is the one place
// through which scripts, the document and the map graphs reach the force-directed summary map
// ("FD Graph", its only child), the model's t-SNE maps and the running animations.  It has no
// keys of its own and its children are archived with it.  This file holds the object's identity;
// the maps, the node column and the animations are built with the maps.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QObject>

class CZV_TreeManager : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CZV_TreeManager)

public:
    CZV_TreeManager();
    CZV_TreeManager(const QString& name, const QString& description);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_TreeManager"); }

private:
    void SetUp();
};
