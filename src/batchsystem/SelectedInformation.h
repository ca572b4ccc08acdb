#pragma once
// The information row of one batch item: the item's stored file name and one entry per
// information column.
//
// The values are not computed here.  A column-information object (a CAllDescriptiveInformation)
// lists the columns, each pointing at an information unit that the FCS file manager fills when
// it reads a file; its own CompleteFileName names the file the units describe now.  An update
// copies file values only when that file is this row's file: the two resolved paths name the
// same file (an empty name on either side never matches, and "1.fcs" is not ".../21.fcs").
//
// Entries of the sections "File Attribs" and "FCS Keywords" are file-derived and take the
// file's values at every update that describes the file; entries of every other section are
// database fields, taken from the units only in a full update (after the file was processed).
// Existing entries keep their places and values unless they are given new ones; entries of
// columns that are gone or disabled are deleted.  GUI thread only.
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CAllDescriptiveInformation;

class CSelectedInformation : public CSmartObject
{
    ZV_CLASS(CSelectedInformation)
    Q_DECLARE_TR_FUNCTIONS(CSelectedInformation)

public:
    static constexpr qint32 kCompleteFileNameKey = zv::KeyIdOf("CompleteFileName");

    static const QString& FileAttributesSection();
    static const QString& FcsKeywordsSection();
    // Entries of these two sections are file-derived.
    static bool IsFileDerivedSection(const QString& sectionName);

    CSelectedInformation();
    CSelectedInformation(const QString& name, const QString& description);
    ~CSelectedInformation() override;

    QString GetStoredFileName() const { return GetStringProperty(kCompleteFileNameKey); }
    // The stored file name as a path: resolved by the batch file list that holds the item (its
    // base folder in relative mode), otherwise the stored name itself.
    QString GetResolvedFileName() const;
    // Whether the column information describes this row's file now.
    bool IsDescribedBy(const CAllDescriptiveInformation* info) const;

    // Makes the row match the enabled columns of info and copies values (see the header).
    void UpdateFromInformation(CAllDescriptiveInformation* info, bool full);
    // True when the row's entries are exactly those the columns call for, in order.
    bool MatchesInformation(const CAllDescriptiveInformation* info, bool full) const;
    // The entry of the column name, or null.
    CDumbObject* FindEntry(const QString& columnName) const;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void OnChildrenSerialized(CArchive& archive) override;
    CDumbObject* CreateChild() override;
    // Each drops the kept archive bytes of the item (see CFileSelectedInformation).
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;
    void OnStoredNameChanged() override;

private:
    void SetUp();
};
