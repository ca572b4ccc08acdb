#pragma once
// The strip under the lists of the embedded object editor: a single "Help" push button at its
// right end, inside 4-pixel margins.  The strip does not connect the button; its host does.  It is
// an object of the tree so that it can be made by class name and reached by script text.

#include "SmartSystem/CDumbObject.h"

#include <QtWidgets/QFrame>

class QPushButton;

class CActionListWidget : public QFrame, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CActionListWidget)

public:
    CActionListWidget();
    CActionListWidget(QWidget* parent, const QString& name, Qt::WindowFlags flags);
    ~CActionListWidget() override;

    // The layout with its stretch and the Help button; once, right after construction.
    void BuildLayout();
    QPushButton* GetHelpButton() const { return m_helpButton; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    QPushButton* m_helpButton = nullptr;
};
