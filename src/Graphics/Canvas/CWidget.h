#pragma once
// A plain widget that is also a tree object: archives and scripts make one by class name to hold
// widgets of their own.  It adds no keys and no behaviour; the frame's source registers it.

#include "SmartSystem/CSmartObject.h"

#include <QtWidgets/QWidget>

class CWidget : public QWidget, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CWidget)

public:
    CWidget();
    CWidget(QWidget* parent, const QString& name, const QString& description);
    ~CWidget() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
