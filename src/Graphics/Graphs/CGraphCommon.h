#pragma once
// The persisted half that every graph shares: a canvas object with the graph's title and the
// list-mode engine that feeds the graph (not owned, may be null).

#include "Graphics/Canvas/CDragObject.h"

class CListModeEngine;

class CGraphCommon : public CDragObject
{
    ZV_CLASS(CGraphCommon)

public:
    // Text of the graph's title label, read when the graph's children are made.
    static constexpr qint32 kGraphTitleKey = zv::KeyIdOf("GraphTitle");

    CGraphCommon();
    CGraphCommon(const QString& name, CListModeEngine* engine, const QString& description);
    ~CGraphCommon() override;

    CListModeEngine* GetListModeEngine() const { return m_engine; }
    void SetListModeEngine(CListModeEngine* engine) { m_engine = engine; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    CListModeEngine* m_engine = nullptr;
};
