#pragma once
// A control definition point: one point of an expression profile, a position on the cell type's
// state axis ("State", in state-value units 0 .. StateDynamicRange), the intensity there ("Param")
// and its spread ("SD"), with the shape of the segment to the next point (InterpolationType) and,
// optionally, a branch (BranchPoint).  Every number is a CZV_Value child; the point itself holds
// only the two persisted keys and working links.
//
// The optional values follow the two keys: "Asymmetry" for the parabolic and cubic segment,
// "Flatten" for the cubic one, "Splice1"/"Splice2" for the parabolic-linear one and "Responder
// Fraction" for a branch point; each is kept strictly between 0 and 100 by two constant relations.
// "Extra" of older documents is removed whenever the optional values are brought up to date.
//
// Links to the point list, the profile, the cell type and the model document are found by
// requests up the tree when first needed and cleared when their objects die.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class CZV_AllDefinitionPoints;
class CZV_CellType;
class CZV_CellTypeParameter;
class CZV_Value;

class CZV_ParameterDefinitionPoint : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CZV_ParameterDefinitionPoint)

public:
    static constexpr qint32 kInterpolationTypeKey = zv::KeyIdOf("InterpolationType");
    static constexpr qint32 kBranchPointKey = zv::KeyIdOf("BranchPoint");

    enum Interpolation : qint32 { kLinear = 0, kParabolic = 1, kCubic = 2, kParabolicLinear = 3 };

    CZV_ParameterDefinitionPoint();
    CZV_ParameterDefinitionPoint(const QString& name, const QString& description);
    CZV_ParameterDefinitionPoint(const QString& name, double intensity, double state, double spread = 3.0,
                                 double fourth = 50.0);

    // --- Values ------------------------------------------------------------------------------------

    CZV_Value* GetParam() const;
    CZV_Value* GetState() const;
    CZV_Value* GetSD() const;
    CZV_Value* GetAsymmetry() const;
    CZV_Value* GetFlatten() const;
    CZV_Value* GetSplice1() const;
    CZV_Value* GetSplice2() const;
    CZV_Value* GetResponderFraction() const;
    CZV_Value* GetExtra() const;
    CZV_Value* GetValue(const QString& name) const;

    // --- Neighbours and links ----------------------------------------------------------------------

    CZV_AllDefinitionPoints* GetPointList() const;
    CZV_ParameterDefinitionPoint* GetNextPoint() const;
    CZV_ParameterDefinitionPoint* GetPreviousPoint() const;
    CZV_CellTypeParameter* GetProfile() const;
    CZV_CellType* GetCellType() const;
    CSmartObject* GetModelDocument() const;
    // The point sits in a working copy of a point list.
    bool IsInTemporaryList() const;

    // More than 3 points in the list, an odd index and not the last point.
    bool CanBeBranchPoint() const;
    // LineSpreadValue of the profile from this point's spread (as a %CV in CVMode 1).
    void UpdateLineSpread();
    // Creates and removes the optional values that InterpolationType and BranchPoint call for.
    void UpdateSpecialValues();
    // Commits every value so that it also becomes its initial value.
    void StoreInitialValues();
    // A value of the point committed a new value.
    void OnValueChanged(qint32 valueType, double value);

    // The "Param" and "SD" values of entry min(k, n - 1) of the branch list; false (and nothing
    // written) while the list is empty or the entry lacks them.
    bool GetBranchParamAndSD(qint32 branch, double& intensity, double& spread) const;
    // Picks a branch of the branch list in proportion to the non-responder shares, the rest of 1
    // staying on the profile: the branch index with that branch point's "Param" and "SD", or -1
    // with the profile's mean and SD at the raw state value (InterpolateAtState).
    qint32 PickBranch(double state, double& intensity, double& spread);
    // The branch list and shares written by the table build; the fourth construction value.
    QList<CZV_ParameterDefinitionPoint*>& BranchList() { return m_branchList; }
    double GetResponderShare() const { return m_responderShare; }
    void SetResponderShare(double share) { m_responderShare = share; }
    double GetNonResponderShare() const { return m_nonResponderShare; }
    void SetNonResponderShare(double share) { m_nonResponderShare = share; }
    double GetFourthInitialValue() const { return m_fourth; }
    bool IsUpdating() const { return m_updating; }
    // The handle on the profile graph; none until the graph makes one, and none again once the
    // graph deletes it.  A handle that implements IDefinitionPointHandle follows the point's values.
    QObject* GetHandle() const { return m_handle.data(); }
    void SetHandle(QObject* handle) { m_handle = handle; }

    // --- Overrides ---------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ReservedHook28(const QString& oldName, const QString& newName) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ParameterDefinitionPoint"); }
    QString GetDescription() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;
    // Leaving a real point list takes the point's values out of the model's tracked values.
    void OnRemoveFromParent() override;

private:
    void InitializeMembers();
    // Adds a missing optional value at its starting value with its two bounds.
    CZV_Value* MakeOptionalValue(const QString& name, double start, bool fitted);
    void RemoveValue(const QString& name);

    mutable CPointer m_profile;
    mutable CPointer m_cellType;
    bool m_updating = false;
    double m_intensity = 0.0;
    double m_state = 0.0;
    double m_spread = 3.0;
    double m_fourth = 50.0;
    double m_responderShare = 1.0;
    double m_nonResponderShare = 0.0;
    QList<CZV_ParameterDefinitionPoint*> m_branchList;
    QPointer<QObject> m_handle;
    // The point's own source of branch picks.
    CNRPlus m_random;

    // =============================================================================================
    // User actions of the point: its children editor, stages made from it, the response surface
    // around it and levels after it (ZV_ParameterDefinitionPointActions.cpp)
    // =============================================================================================
public:
    // The children editor of the point shows the button set 8832, calls the properties button
    // "Branch & Interp...", enables the branch and interpolation rows only for points that can be
    // branch points and is titled after the profile and the point.
    void SetupEditor(CEditSmart* editor) override;
    // The two stage buttons, appended to the layout of the first button panel.
    void AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second) override;
    // A new stage of the cell type that starts (forward) or ends (backward) at this point and
    // reaches to the neighbouring stage found along the per-state table, or to the end of the axis.
    // Nothing without cell type, per-state table, stage list or profile.
    void CreateStage(bool forward);

public slots:
    void CreateZoneBackwards();
    void CreateZoneForwards();
    // Sweeps State, Param and SD in turn around their values, analysing the current file at every
    // step, shows the cell type's degree of uniformity for each step as a table and puts the point
    // back.  Stops before changing anything when an input is cancelled.
    void CreateResponseFunction();
    void AddLevelAfterwards();
    void DeleteLevelAfterwards();
};
