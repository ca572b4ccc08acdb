#pragma once
// The information equations of a model (CInfoEquation), named "Eq1", "Eq2" ... as they join.
//
// ProcessEquations makes every compiled result due, re-runs the engine over the stored events
// (each equation whose result changes hears of it and publishes its value) and, when alerts are
// due, evaluates the alert of every equation whose AlertOn is set: the unit of the equation's
// EquationName in the section "Alerts" takes the on or off text and colour, an alert that is on
// may stop processing with a dialog, and "General Alert" lists the alerts that are on, one line
// each, or says "OK".  Without an information object or an engine nothing happens and the alerts
// stay due.  The editor's "Test Alerts" button runs the alerts at once.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QObject>

class CListModeEngine;

class CAllInfoEquations : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CAllInfoEquations)

public:
    CAllInfoEquations();
    CAllInfoEquations(const QString& name, const QString& description);

    CListModeEngine* GetEngine() const;
    void ProcessEquations();
    void ResetAlerts();

    // The next ProcessEquations evaluates the alerts.
    bool alertsDue = false;

    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren) override;
    void AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void TestAlerts();

private:
    void SetUp();
    CPointer m_engine;
};
