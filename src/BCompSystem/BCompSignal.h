#pragma once
// One signal (fluorochrome) to be compensated: its name and its identifier, which the variants of
// one label's controls share.  A member of "All Signals".

#include "SmartSystem/CSmartObject.h"

class CBCompSignal : public CSmartObject
{
    ZV_CLASS(CBCompSignal)
    Q_DECLARE_TR_FUNCTIONS(CBCompSignal)

public:
    static constexpr qint32 kSignalNameKey = zv::KeyIdOf("BCSignalName");
    static constexpr qint32 kSignalIDKey = zv::KeyIdOf("BCSignalID");

    CBCompSignal();
    CBCompSignal(const QString& name, const QString& description);
    ~CBCompSignal() override;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
