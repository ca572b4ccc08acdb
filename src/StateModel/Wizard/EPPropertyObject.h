#pragma once
// The settings of one expression profile as the wizard's profile page shows them: which peak each
// of up to three levels is estimated from, whether its width follows that peak, its starting
// intensity (linear) and width, the distribution, the phenotype text and whether the profile goes
// on report pages.  Only the settings that fit the profile's marker kind are listed.  Every edit
// goes straight back into the profile and its definition points (and implied settings follow);
// a decisive change refits the profile from the data.  The object follows the values of
// definition points 0, 2 and 4, so that a dragged or fitted point shows at once.  It never owns
// the profile, its points or the wizard.  GUI thread only.

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

class CZV_CellTypeParameter;
class CZV_CellTypeWizard;
class CZV_Value;

class CEPPropertyObject : public CDumbObject
{
    ZV_CLASS(CEPPropertyObject)
    Q_DECLARE_TR_FUNCTIONS(CEPPropertyObject)

public:
    static constexpr qint32 kEPShapeKey = zv::KeyIdOf("EPShape");
    static constexpr qint32 kDistTypeKey = zv::KeyIdOf("DistType");
    static constexpr qint32 kFirstPeakEstimateKey = zv::KeyIdOf("FirstPeakEstimate");
    static constexpr qint32 kFirstAdjustLineSpreadKey = zv::KeyIdOf("FirstAdjustLineSpread");
    static constexpr qint32 kFirstPeakIntensityKey = zv::KeyIdOf("FirstPeakIntensity");
    static constexpr qint32 kFirstPeakLineSpreadKey = zv::KeyIdOf("FirstPeakLineSpread");
    static constexpr qint32 kSecondPeakEstimateKey = zv::KeyIdOf("SecondPeakEstimate");
    static constexpr qint32 kSecondAdjustLineSpreadKey = zv::KeyIdOf("SecondAdjustLineSpread");
    static constexpr qint32 kSecondPeakIntensityKey = zv::KeyIdOf("SecondPeakIntensity");
    static constexpr qint32 kSecondPeakLineSpreadKey = zv::KeyIdOf("SecondPeakLineSpread");
    static constexpr qint32 kThirdPeakEstimateKey = zv::KeyIdOf("ThirdPeakEstimate");
    static constexpr qint32 kThirdAdjustLineSpreadKey = zv::KeyIdOf("ThirdAdjustLineSpread");
    static constexpr qint32 kThirdPeakIntensityKey = zv::KeyIdOf("ThirdPeakIntensity");
    static constexpr qint32 kThirdPeakLineSpreadKey = zv::KeyIdOf("ThirdPeakLineSpread");
    static constexpr qint32 kAddToReportKey = zv::KeyIdOf("AddToReport");
    static constexpr qint32 kParameterPhenotypeKey = zv::KeyIdOf("ParameterPhenotype");

    // Peak choices (the values of the ...PeakEstimate keys and of EstimateFromClosestPeak).
    enum PeakChoice : qint32 {
        kUserEstimate = 0,
        kClosestPeak = 1,
        kDimmestPeak = 2,
        kBrightestPeak = 3,
        kSmallestPeak = 4,
        kLargestPeak = 5,
        kTallestPeak = 6
    };

    // The distribution names, values 0 to 5.
    static QStringList ShapeNames();
    // The peak choices, values 0 to 6.
    static QStringList PeakChoiceNames();

    CEPPropertyObject();

    void SetWizard(CZV_CellTypeWizard* wizard) { m_wizard = wizard; }
    void SetProfile(CZV_CellTypeParameter* profile, bool linked);
    CZV_CellTypeParameter* GetProfile() const { return m_profile; }

    void LoadFromProfile();
    void UpdateShapeChoices();
    void RelinkPointValues();
    void RefitProfile(bool refresh);
    void RefreshPhenotype(bool force);
    double ToLinear(double value) const;
    double ToScale(double value) const;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("WizardPages/"); }

private:
    static void SetUpDescriptors();
    qint32 MarkerKind() const;
    CZV_Value* PointValue(qint32 point, const char* name) const;
    CZV_Value* LevelParam(qint32 level) const;
    CZV_Value* LevelSD(qint32 level) const;
    // Writes a peak choice into the value's EstimateFromClosestPeak (nothing without the value).
    static void SetEstimate(CZV_Value* value, qint32 choice);
    // The start value of a point value: InitialValue when it carries one, else CurrentValue.
    static double StartValue(const CZV_Value* value);
    // One level's settings from the points (level 0, 1 or 2 → points 0, 2, 4).
    void LoadLevel(qint32 level);
    // The current and initial value of the value of points first and first + 1.
    void WriteLevelValue(qint32 firstPoint, const char* name, double value, bool initialToo);
    void OnPeakEstimateChanged(qint32 level, qint32 choice);
    void OnAdjustChanged(qint32 level);
    void OnShapeChanged(qint32 shape, bool changed);
    // An intensity or width setting into the Param or SD values of its level's two points.
    void PushLevelValue(qint32 id, qint32 type);
    void Tail(bool phenotype);
    bool AskLinkedChange() const;

    CZV_CellTypeWizard* m_wizard = nullptr;
    CZV_CellTypeParameter* m_profile = nullptr;
    bool m_profileLinked = false;
    bool m_deferRefit = false;
    bool m_following = true;
    // The watched values: Param and SD of definition points 0, 2 and 4 (guarded, since a change
    // of profile type throws the points away).
    CPointer m_levelParam[3];
    CPointer m_levelSD[3];
    qint32 m_firstEstimateKept = 0;
};
