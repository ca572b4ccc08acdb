#pragma once
// The master list of the signals to be compensated ("All Signals" below the manager).  It makes
// no members itself; they come from the generic child operations or from archives.  Its children
// table shows each signal's name and editable signal name; its editor offers Help and Cancel.

#include "SmartSystem/CSmartObject.h"

class CBCompAllSignals : public CSmartObject
{
    ZV_CLASS(CBCompAllSignals)
    Q_DECLARE_TR_FUNCTIONS(CBCompAllSignals)

public:
    // The children editor's buttons: Help... and Cancel.
    static constexpr quint32 kEditorButtons = 384;

    CBCompAllSignals();
    CBCompAllSignals(const QString& name, const QString& description);
    ~CBCompAllSignals() override;

    CDumbObject* CreateChild() override;
    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
