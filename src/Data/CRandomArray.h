#pragma once
// A persisted list of random numbers that is rebuilt exactly from three keys: the distribution,
// the number of values and the seed.  The values are never saved; a loaded NumElements generates
// them again from the loaded Seed and DistributionType.
//
// The generator state is the one the whole process shares (CNRPlus), used without a lock: arrays
// are generated on the GUI thread.  A negative seed restarts the generator's sequence, so the
// default seed -4321 gives the same values run after run; a positive seed keeps the shuffle table
// of earlier draws and its values depend on what was drawn before.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QList>

class CRandomArray : public CDumbObject
{
    ZV_CLASS(CRandomArray)
    Q_DECLARE_TR_FUNCTIONS(CRandomArray)

public:
    // Registered property keys, in registration order.
    static constexpr qint32 kDistributionTypeKey = zv::KeyIdOf("DistributionType");
    static constexpr qint32 kSeedKey = zv::KeyIdOf("Seed");
    static constexpr qint32 kNumElementsKey = zv::KeyIdOf("NumElements");

    // Values of DistributionType.
    enum Distribution : qint32 { kUniform = 0, kNormal = 1 };

    // The longest array that is generated.  A larger count (a damaged document, a mistyped
    // property) gives an empty array rather than a huge allocation.
    static constexpr int kMaxElements = 1 << 24;

    CRandomArray();
    CRandomArray(const QString& name, qint32 distributionType, int count, int seed);

    // count values of the distribution from the seed (-1: from the clock).  The shared generator
    // is seeded even for no values.
    void Generate(int count, int seed);

    qsizetype count() const { return m_values.size(); }
    qsizetype size() const { return m_values.size(); }
    double at(qsizetype i) const { return m_values.at(i); }
    double operator[](qsizetype i) const { return m_values[i]; }
    const QList<double>& values() const { return m_values; }

    // Generates the values again when the keys no longer describe them (properties taken over
    // from another array or read back in an order that set the count before the distribution or
    // the seed).
    void RegenerateIfStale();

    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnCopied(CDumbObject* source) override;
    void Serialize(CArchive& archive) override;
    QString GetSourceFileName() override;

private:
    static void MarkReportedKeys();

    QList<double> m_values;
    // The keys the values were generated from.
    qint32 m_generatedType = 0;
    int m_generatedSeed = -4321;
};
