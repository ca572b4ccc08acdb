#pragma once
// One control's data in the synthesis parameters: the unstained control, or the single-colour
// control of one signal.  It holds two numeric arrays for the data; nothing fills them yet.

#include "SmartSystem/CSmartObject.h"
#include "mathematics/CArray2D.h"

class CSD_Data : public CSmartObject
{
    ZV_CLASS(CSD_Data)
    Q_DECLARE_TR_FUNCTIONS(CSD_Data)

public:
    CSD_Data();
    CSD_Data(const QString& name, const QString& description);
    ~CSD_Data() override;

    const CArray2D<double>& GetValues() const { return m_values; }
    const CArray2D<double>& GetSignalValues() const { return m_signalValues; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    CArray2D<double> m_values;
    CArray2D<double> m_signalValues;
};
