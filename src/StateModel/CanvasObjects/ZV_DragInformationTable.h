#pragma once
// The model's canvas information table: the canvas information table with a smaller default size
// (1.5 by 1.5 inches) that refreshes itself when an analysis has finished, but not while the model
// is inside a fitting step.  A live table links itself to the model document's notification when
// its communications are made.  Between a fitting step's start (4104) and its end (4105) the
// finished-analysis notice (4103) goes to the base table unchanged; otherwise it makes the table's
// model tell its partners that its cells changed and repaints the frame.

#include "Graphics/DragObjects/CDragInformationTable.h"

class CZV_DragInformationTable : public CDragInformationTable
{
    Q_OBJECT
    ZV_CLASS(CZV_DragInformationTable)

public:
    CZV_DragInformationTable();
    CZV_DragInformationTable(QWidget* parent, const QString& name);

    bool AreUpdatesSuspended() const { return m_updatesSuspended; }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragInformationTable"); }
    QString GetDescription() override;

private:
    void SetUp();

    bool m_updatesSuspended = false;
};
