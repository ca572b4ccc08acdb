#pragma once
// The list of a measurement's name conditions, the child "All Parameter Conditions" of a database
// entry or of a model's measurement.  It makes new conditions named "Condition <n>" (the caller
// fills and adds them), announces a copied-in list as changed conditions, and shows its
// conditions with a small button set (Properties, Delete, Help).

#include "SmartSystem/CSmartObject.h"

class CParameterCondition;

class CAllParameterConditions : public CSmartObject
{
    ZV_CLASS(CAllParameterConditions)
    Q_DECLARE_TR_FUNCTIONS(CAllParameterConditions)

public:
    static constexpr quint32 kEditorButtons = 0x2480;

    CAllParameterConditions();
    CAllParameterConditions(const QString& name, const QString& description);

    CParameterCondition* GetCondition(qint32 index) const;

    CDumbObject* CreateChild() override;
    void OnChildrenLoaded() override;
    // After reading: the conditions found bad are marked for removal (and stay in the list).
    void OnChildrenSerialized(CArchive& archive) override;
    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpList();
};

// The child "All Parameter Conditions" of a measurement (database entry or model measurement), or
// null.
CAllParameterConditions* GetAllParameterConditions(const CSmartObject* owner);
