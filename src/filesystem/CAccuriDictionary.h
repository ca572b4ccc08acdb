#pragma once
// The dictionary of Accuri C6 and C6 Plus instruments.
//
// It makes the common repairs and otherwise reads and writes as the standard dictionary does;
// it exists so that recognition can name the family and CytometerType tells it apart.
#include "filesystem/CFixupCytometer.h"

class CAccuriDictionary : public CFixupCytometer
{
    ZV_CLASS(CAccuriDictionary)

public:
    CAccuriDictionary();
    CAccuriDictionary(const QString& name, const QString& description);
    ~CAccuriDictionary() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
