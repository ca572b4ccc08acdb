#pragma once
// One detector of a compensation: its name, trimming values and ADC resolution, and the results
// of its analysis (quantile, linear mean, score, cross-over coefficient with its intercept and
// standard error).  A member of a detector list; it keeps a guarded pointer to its manager once
// it is attached.  The working storage of an analysis is empty: nothing in this build fills it.

#include "BCompSystem/BCompAllDetectors.h"
#include "SmartSystem/CPointer.h"
#include "mathematics/CArray2D.h"

#include <array>
#include <vector>

class CBCompManager;

class CBCompDetector : public CSmartObject
{
    ZV_CLASS(CBCompDetector)
    Q_DECLARE_TR_FUNCTIONS(CBCompDetector)

public:
    static constexpr qint32 kDetectorNameKey = zv::KeyIdOf("BC_DetectorName");
    static constexpr qint32 kLowTrimValueKey = zv::KeyIdOf("BC_LowTrimValue");
    static constexpr qint32 kHighTrimValueKey = zv::KeyIdOf("BC_HighTrimValue");
    static constexpr qint32 kADCResKey = zv::KeyIdOf("BC_ADCRes");
    static constexpr qint32 kBestQKey = CBCompAllDetectors::kBestQKey;
    static constexpr qint32 kBestSDKey = CBCompAllDetectors::kBestSDKey;
    static constexpr qint32 kLinearMeanKey = zv::KeyIdOf("BC_LinearMean");
    static constexpr qint32 kScoreKey = zv::KeyIdOf("BC_Score");
    static constexpr qint32 kKCoefKey = zv::KeyIdOf("BC_KCoef");
    static constexpr qint32 kInterceptKey = zv::KeyIdOf("BC_Intercept");
    static constexpr qint32 kStandardErrorKey = zv::KeyIdOf("BC_StandardError");
    static constexpr qint32 kUFKCoefKey = zv::KeyIdOf("BC_UFKCoef");
    static constexpr qint32 kUFStandardErrorKey = zv::KeyIdOf("BC_UFStandardError");

    CBCompDetector();
    CBCompDetector(const QString& name, const QString& description);
    ~CBCompDetector() override;

    // Describes the keys once per process.
    static void DescribeKeys();

    CBCompManager* GetManager() const;

    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CPointer m_manager;
    std::array<std::vector<double>, 2> m_values;
    std::array<CArray2D<double>, 2> m_arrays;
};
