#pragma once
// The information collection: the one place where any part of the program publishes named
// values and from which any text quotes them.  Its children are the sections, each named by its
// full path ("Statistics\Gate 1"; a "/" of a requested path is read as "\"), either a
// CInfoSection or a link object standing for another object that holds units.  Texts quote a unit
// by writing its name in square brackets; InterpretKeywords puts the values in.

#include "Information/CInfoSection.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CAllInformation : public CSmartObject
{
    ZV_CLASS(CAllInformation)
    Q_DECLARE_TR_FUNCTIONS(CAllInformation)

public:
    static constexpr qint32 kInfoNumDecimalsKey = zv::KeyIdOf("InfoNumDecimals");
    // Message whose packet ("Name", "Value", "Description", "Section") publishes a value.
    static constexpr qint64 ADD_INFORMATION_MESSAGE = s_commandBase + 0;

    CAllInformation();
    CAllInformation(const QString& name, const QString& description);
    ~CAllInformation() override;

    // --- Sections -------------------------------------------------------------------------------

    // The section of the path, names compared without regard to case; for a link the object it
    // stands for.  Null when there is none or a link has lost its target.
    CSmartObject* FindSection(const QString& path) const;
    // The section of the path, appended as a new CInfoSection when there is none.  Null when the
    // path is taken by a link to an object that is no section.
    CInfoSection* FindOrCreateSection(const QString& path);
    // Deletes the child named exactly like the path.
    void DeleteSection(const QString& path);
    // Takes the section named exactly like the path out of the collection, as DeleteSection would
    // delete it, but keeps it aside: the next FindOrCreateSection of its name that would append
    // a new section appends it instead, started over as a new one (CInfoSection::BeginRefill).
    // A section that cannot stand in for a new one is deleted now.
    void SetSectionAside(const QString& path);
    // Ends the refills of the sections taken back and deletes the sections still set aside: the
    // collection then holds what it would hold had they been deleted and made anew.
    void DropSectionsSetAside();
    // A section holding a copy of the object (properties and children), named after it.
    CInfoSection* AddSectionCopy(CDumbObject* object);
    // Appends a link to the object as a section named by name (or the object's Name), unless a
    // child of that name exists.  Answers the child of that name.
    CDumbObject* AddLinkedSection(CLinkageSystem* object, const QString& name);
    // Every section that is no link clears its values.
    void ClearSectionValues();
    // Deletes the file-based sections that are not kept.
    void DeleteFileBasedSections();
    // Tells the registered partners that the information was refreshed (INFO_REFRESHED).
    void NotifyInformationChanged();

    // --- Units ----------------------------------------------------------------------------------

    // The first unit of the name in the sections in child order (names compared without regard
    // to case, "/" read as "\").  Sections of units are searched through an index of the folded
    // unit names; after any unit or section was added, removed, renamed or moved the sections
    // are searched one by one until those searches have cost about what making the index again
    // costs, and then it is made again.  Links are searched as they are, in their places.
    CInformationUnit* FindUnit(const QString& name) const;
    // Whether the index answers the next look-up (false while look-ups search the sections).
    bool HasCurrentUnitIndex() const;
    // The index is made again on the next look-up.  Sections and units call it when their lists
    // or names change.
    static void ForgetUnitIndexes();
    // Counts the changes that make the indexes be made again (never 0); a holder of found units
    // compares it to the count it found them under.
    static quint64 UnitStructureStamp() { return s_unitStructureStamp; }
    CInformationUnit* FindUnitInSection(const QString& path, const QString& name) const;
    CInformationUnit* AddInformation(const QString& name, const QVariant& value, const QString& path,
                                     const QString& description);
    // Merges a copy of the unit into the section its SectionName names.
    CInformationUnit* AddInformationUnit(CInformationUnit* unit);
    // Publishes the object's value of the key; an empty name becomes the path, "_" and the
    // property's display name.
    CInformationUnit* AddPropertyInformation(CPropertyManager* object, qint32 keyId, const QString& path,
                                             const QString& name);
    // The path ("/" read as "\"), unit name and description under which the object's value of
    // the key is published; name and description are filled in when empty or asked for.
    static void GetPropertyInformation(const CPropertyManager* object, qint32 keyId, QString& path, QString& name,
                                       QString* description);
    // AddInformation and AddPropertyInformation into the section FindOrCreateSection(path) gave
    // before, which a run of values of one section looks up once: while that section is still
    // in the collection under the path's name it is the one the path finds.  Otherwise the path
    // is looked up again.
    CInformationUnit* AddInformationIn(CInfoSection* section, const QString& name, const QVariant& value,
                                       const QString& path, const QString& description);
    CInformationUnit* AddPropertyInformationIn(CInfoSection* section, CPropertyManager* object, qint32 keyId,
                                               const QString& path, const QString& name);
    void AddInformationFromMessage(CDataTransfer* packet);

    // --- Keywords -------------------------------------------------------------------------------

    // What becomes of a keyword that names no unit: kept as written, brackets included, or
    // dropped, for texts shown to the user (labels, titles, table cells, names offered in
    // dialogs), which never show a keyword in place of a value not yet known.
    enum class UnknownKeyword { Keep, Drop };
    // Replaces every "[name]" of the text by the value of the unit of that name (doubles with
    // the decimals, InfoNumDecimals when negative); keywords without a unit stay as written or
    // go, as `unknown` says.  lastUnit receives the unit of the last keyword when that keyword
    // named one.
    QString InterpretKeywords(const QString& text, CInformationUnit** lastUnit = nullptr, int decimals = -1,
                              UnknownKeyword unknown = UnknownKeyword::Keep) const;
    // The text as the user sees it: InterpretKeywords with the unknown keywords dropped.
    QString InterpretKeywordsForDisplay(const QString& text, CInformationUnit** lastUnit = nullptr,
                                        int decimals = -1) const
    {
        return InterpretKeywords(text, lastUnit, decimals, UnknownKeyword::Drop);
    }
    // The form of the script command: values as text, unknown keywords dropped.
    QString InterpretKeywordsForScript(const QString& text) const;

    // --- Script commands ------------------------------------------------------------------------

    void DoAddDateStamp(CDataTransfer* packet);
    void DoAddTimeStamp(CDataTransfer* packet);
    void DoInterpretKeywords(CDataTransfer* packet);

    // --- Overrides ------------------------------------------------------------------------------

    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;
    void MoveChild(CDumbObject* a, CDumbObject* b, bool notify, bool refresh) override;
    // Sections sorted in place (which ends by this) may change which holds a name first.
    void NotifyChildrenChanged() override;

    // Registers InfoNumDecimals as a preference of the section "General"; a stored preference
    // value is taken at once.
    void CreateAllCommunications() override;
    bool CanAddChild(CDumbObject* candidate) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // A path with every "/" written "\".
    static QString SectionPath(const QString& path);

private:
    // Where a folded unit name is found first among the sections that are no links.
    struct IndexedUnit
    {
        CInformationUnit* unit = nullptr;
        const CSmartObject* section = nullptr;
        qint32 sectionIndex = 0;
    };

    void SetUpCollection();
    void RebuildUnitIndex() const;
    // The first unit of the name in the children before the limit that the index does not hold
    // (links and other holders), searched as they are.
    CInformationUnit* FindUnitInUnindexed(const QString& name, qint32 limit) const;
    // Every child in order, each searched as it is.
    CInformationUnit* FindUnitInTree(const QString& name) const;
    static QString FoldedUnitName(const QString& name);
    // The stamp commands: checks the arguments, then publishes the value.
    void AddStamp(CDataTransfer* packet, const QString& command, const QString& value);

    static inline quint64 s_unitStructureStamp = 1;

    QList<CInfoSection*> m_setAside;   // out of the tree, owned here
    QList<CInfoSection*> m_refilling;  // taken back, compared with the children before use
    mutable QHash<QString, IndexedUnit> m_unitIndex;
    mutable QList<qint32> m_unindexedSections;
    mutable quint64 m_unitIndexStamp = 0;
    mutable qint32 m_indexedChildCount = -1;
    // The change the searches without index are counted for, and what they may still cost.
    mutable quint64 m_searchStamp = 0;
    mutable qint32 m_searchChildCount = -1;
    mutable qint64 m_searchBudget = 0;
};
