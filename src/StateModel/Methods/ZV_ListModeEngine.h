#pragma once
// The application's list-mode engine.
//
// The registered class under which the application creates its one engine ("ListModeEngine").
// It adds no property, command, child or behaviour of its own: every operation, command, group
// and saved form is the list-mode engine's.  Script lines address it by this class name
// ("CZV_ListModeEngine.ProcessFile();") or reach it through the application's GetListModeEngine.
// The only thing it fixes is that the user cannot delete the engine.

#include "ListModeEngine/CListModeEngine.h"

class CZV_ListModeEngine : public CListModeEngine
{
    ZV_CLASS(CZV_ListModeEngine)

public:
    CZV_ListModeEngine();
    CZV_ListModeEngine(const QString& name, const QString& description);
    ~CZV_ListModeEngine() override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
