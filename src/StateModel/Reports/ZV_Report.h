#pragma once
// The report of a model: the document's child "Report", a multi-page layout on which the user
// assembles the printed result of an analysis.  It is a persisted object and the widget that the
// main window shows on its tab "Report".  It is saved alone as "Report.zvr" (a binary object
// archive) and offers no property of its own for editing.  This file holds the object's identity
// and its file settings; the page editor and the report's commands are built with the report
// pages.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

class CZV_Report : public QWidget, public CSmartObject
{
    Q_DECLARE_TR_FUNCTIONS(CZV_Report)
    ZV_CLASS(CZV_Report)

public:
    CZV_Report();
    CZV_Report(const QString& name, const QString& description);

    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Report"); }

private:
    void SetUp();
};
