#pragma once
// The information equations of a model document: the document's child "InfoEquationManager",
// which owns the equations ("All Info Equations") and their examples ("All Template Equations").
// The document resets the alerts when an analysis starts and runs the equations at its end; the
// manager's editor lists the equations and offers the examples as its pick list.

#include "SmartSystem/CSmartObject.h"

class CAllInfoEquations;

class CInfoEquationManager : public CSmartObject
{
    ZV_CLASS(CInfoEquationManager)
    Q_DECLARE_TR_FUNCTIONS(CInfoEquationManager)

public:
    CInfoEquationManager();
    CInfoEquationManager(const QString& name, const QString& description);

    CAllInfoEquations* GetAllInfoEquations() const;
    CSmartObject* GetAllTemplateEquations() const;
    void ResetAllInfoEquations();
    void ProcessInfoEquations();

    void CreateChildren() override;
    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The hint shown above the editor's list.
    static QString EditorHint();

private:
    void SetUp();
};
