#pragma once
// What the model document needs of a wizard it runs by class name: the object is made through the
// class registry, so the document includes no widget header.  The wizard classes implement this
// beside their object side.

#include <QtCore/QString>

class QWidget;

class IModelWizardRun
{
public:
    virtual ~IModelWizardRun() = default;
    // Name and description of the run's object and the window the wizard is shown over; before
    // the object joins the tree.
    virtual void PrepareModelWizard(const QString& name, const QString& description, QWidget* window) = 0;
    // Before the run: restarts the wizard and moves it one page on, so that it opens on its second
    // page.  Nothing for a wizard that always opens on its first.
    virtual void MoveOnePageOn() {}
    // Runs the wizard modally; true when it was finished.
    virtual bool RunModelWizard() = 0;
    // After the run: whether the user asked for another run.
    virtual bool DoAnotherRequested() const = 0;
};
