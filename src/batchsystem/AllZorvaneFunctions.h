#pragma once
// The level tabs the application uses: levels are the document-level function objects, which
// build the per-file analysis script from their options.
//
// The levels are made through the class registry, so this container does not depend on the
// application's folder; every level gets the object name "Child" (its tab title is its UserName,
// "L1", "L2", ...).  Each page is at least 230 pixels high.
#include "batchsystem/AllGroupLevelFunctions.h"

class CAllZorvaneFunctions : public CAllGroupLevelFunctions
{
    ZV_CLASS(CAllZorvaneFunctions)

public:
    CAllZorvaneFunctions();
    CAllZorvaneFunctions(QWidget* parent, const QString& name, const QString& description);
    ~CAllZorvaneFunctions() override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    CDumbObject* CreateChild() override;
};
