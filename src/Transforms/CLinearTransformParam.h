#pragma once
// The display settings of a measurement as documents of the first storage version kept them: a
// persisted bag of the display-transform keys (the same key names, and so the same keys, as
// CSmartTransform) plus a normalisation factor, with no behaviour of its own.
//
// A measurement still carries one as its child "Linear Transform"; when the measurement is read
// from a document of that first version it copies this child's properties into its current
// CSmartTransform, which is how old settings reach the transform.  New documents carry the child
// with its defaults.

#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CDumbObject.h"

class CLinearTransformParam : public CDumbObject
{
    ZV_CLASS(CLinearTransformParam)
    Q_DECLARE_TR_FUNCTIONS(CLinearTransformParam)

public:
    // The only key of its own; the transform keys are CSmartTransform's.
    static constexpr qint32 kNormalizationFactorKey = zv::KeyIdOf("NormalizationFactor");

    CLinearTransformParam();
    explicit CLinearTransformParam(const QString& name);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
