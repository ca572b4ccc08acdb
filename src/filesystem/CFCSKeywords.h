#pragma once
// The keywords of a TEXT or ANALYSIS segment as persisted objects.
//
// CKeyword is one keyword: its name in upper case, its value (never empty: one blank instead),
// whether it belongs to the file itself (IsNative) and whether it is written into a segment
// (IncludeInExport).  CFCSKeywords is the list of one segment, in the order in which the names
// first appeared, with the segment's delimiter in KeywordSeparator.  Every operation takes a name
// in any case and looks it up in upper case, through an index of the list.  The bytes are parsed
// and formed by CFCSKeywordsText; this list only keeps the keywords.
//
// A data set holds thousands of keywords and most are only ever read as text, so the list keeps
// them as plain values (name, value, flags, in a table indexed by name) until something asks for
// a keyword object: FindKeyword, SetKeyword, the iteration, any look-up or walk of the children of
// the list (by whatever road: the tree's own finds, object paths, script commands), its editor, a
// copy or a save.  Then every keyword becomes a CKeyword child, in
// list order, and from there on the objects are the keywords, as they are for a list read from
// an archive.  Clear returns the list to plain values.  HasKeyword, GetKeywordValue,
// SetKeywordValue and the segment's bytes answer in both forms without making objects.
//
// Object names in the tree never hold "/", but keyword names may ("CD Gag/100 CD4 Cells"), so the
// keyword's name as the file has it is its UserName (saved with it and never changed by the
// tree), and Name is the tree's form of it; GetKeywordName is the keyword's name.
//
// Each keyword also remembers whether its value was read byte for byte (ISO 8859-1) or decoded
// from UTF-8, and is written back the same way, so that a file read and written again keeps its
// bytes.  Keywords made by the system are written in UTF-8.

#include "filesystem/CFCSKeywordTable.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/FCSVersion.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>


class QIODevice;

class CKeyword : public CDumbObject
{
    ZV_CLASS(CKeyword)
    Q_DECLARE_TR_FUNCTIONS(CKeyword)

public:
    static constexpr qint32 kKWValueKey = zv::KeyIdOf("KWValue");
    static constexpr qint32 kIsNativeKey = zv::KeyIdOf("IsNative");
    static constexpr qint32 kIncludeInExportKey = zv::KeyIdOf("IncludeInExport");

    // An unnamed keyword.
    CKeyword();
    // The name is upper-cased (full Unicode case mapping) and kept otherwise as given; an empty
    // value is stored as one blank.  A name whose capitals would hold the list's delimiter keeps
    // its own letters (see CFCSKeywordsText::UpperName).
    CKeyword(const QString& name, const QString& value, const QString& description, char delimiter = 0);
    ~CKeyword() override;

    // The keyword's name, upper case; "/" stays "/".
    QString GetKeywordName() const;
    QString GetValue() const { return GetStringProperty(kKWValueKey); }
    // Stores the value as given (one blank for an empty value).
    void SetValue(const QString& value);
    bool IsNative() const { return GetBoolProperty(kIsNativeKey); }
    bool IsIncludedInExport() const { return GetBoolProperty(kIncludeInExportKey); }
    void SetFlags(bool isNative, bool includeInExport);

    // The value is written byte for byte in ISO 8859-1 (as it was read) rather than in UTF-8.
    bool IsLatin1Value() const { return m_latin1Value; }
    void SetLatin1Value(bool latin1) { m_latin1Value = latin1; }

    // The editor rows (name, value, origin, description) exist only once they are needed: a data
    // set holds thousands of keywords and shows few of them.
    void EnsureEditRows() override;

    void OnCopied(CDumbObject* source) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpKeyword();

    bool m_latin1Value = false;
};

class CFCSKeywords : public CSmartObject
{
    ZV_CLASS(CFCSKeywords)
    Q_DECLARE_TR_FUNCTIONS(CFCSKeywords)

public:
    static constexpr qint32 kKeywordSeparatorKey = zv::KeyIdOf("KeywordSeparator");

    // "Keywords".
    CFCSKeywords();
    CFCSKeywords(const QString& name, const QString& description);
    ~CFCSKeywords() override;

    // --- Access by name (any case) ----------------------------------------------------------------

    // The keyword object (the list's keywords become objects).
    CKeyword* FindKeyword(const QString& name) const;
    bool HasKeyword(const QString& name) const;
    // The value, or the default when there is no such keyword.
    QString GetKeywordValue(const QString& name, const QString& defaultValue = QString()) const;
    // Sets the value of the keyword, making it at the end of the list when it is missing, and
    // then both flags.  The value is stored as given; an empty one as one blank.
    void SetKeywordValue(const QString& name, const QString& value, bool isNative, bool includeInExport);
    // SetKeywordValue, answering the keyword object.
    CKeyword* SetKeyword(const QString& name, const QString& value, bool isNative, bool includeInExport);
    // Gives an existing keyword the value (an empty one as one blank), in either form and without
    // making objects.  Its flags stay, except that notNative marks it as not the file's own (its
    // export stays as it was).  False, and nothing made, when there is no such keyword.
    bool ChangeKeywordValue(const QString& name, const QString& value, bool notNative = false);
    void RemoveKeyword(const QString& name);

    // One iteration position per list: FirstKeyword starts it, NextKeyword moves it on.
    CKeyword* FirstKeyword();
    CKeyword* NextKeyword();
    QStringList GetKeywordNames() const;
    qint32 GetKeywordCount() const;

    // Whether the keywords are objects now.
    bool HasKeywordObjects() const { return m_objects; }
    // Makes every keyword a CKeyword child, in list order (once until Clear).
    void MakeKeywordObjects() const;

    // --- The segment ------------------------------------------------------------------------------

    // Parses the length bytes at the offset once (until Clear).  An empty delimiter text takes the
    // segment's first byte.  From FCS 3.1 on (version index 3 and above) values that are valid
    // UTF-8 are decoded; all other values are taken byte for byte.  The keywords
    // FCS_READ_STATUS "OK" and FCS_READ_WARNING "None" stand first, flagged as the system's own.
    // Throws KeywordReadError (the device cannot be positioned, fewer bytes than the length) and
    // MemoryAllocationError (no room for the bytes).
    bool Read(QIODevice* device, qint64 offset, qint64 length, const QString& delimiter,
              int versionIndex = kFcsVersionUnknown);
    // The bytes Write writes: the delimiter, then name, delimiter, value, delimiter for every
    // keyword with IncludeInExport, in list order.  Empty for a list without keywords.
    QByteArray GetSegmentBytes() const;
    qint64 GetWriteSize() const { return GetSegmentBytes().size(); }
    // Writes GetSegmentBytes at the offset (blanks fill the way there when the device ends before
    // it) and advances the CRC, when given, over those bytes.  Throws KeywordWriteError.
    bool Write(QIODevice* device, qint64 offset, quint16* crc) const;
    // Deletes every keyword; the list can be read again.
    void Clear();

    bool IsRead() const { return m_readFlag; }
    // The delimiter byte in use and its escaped form.
    char GetDelimiter() const { return m_delimiter; }
    QString GetDoubledDelimiter() const { return m_doubledDelimiter; }

    // --- Object overrides -------------------------------------------------------------------------

    // Accepts a KeywordSeparator whose first character has a code from 1 to 126; any other text
    // is set back to the delimiter in use.
    void OnPropertyChanged(CDataTransfer* packet) override;
    // Opens the children editor without buttons and folders.
    int Edit(bool modal, QWidget* parent) override;
    // Gives every keyword the description of its name.
    void PrepareForEdit() override;
    // A tree view asks a list for its row's font before it lists the children: the keywords
    // become objects there, so that the view shows them.
    QFont GetListFont(const QFont& font) override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;
    void CopyChildrenFrom(CDumbObject* source) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // The children of the list are its keyword objects: every look-up or walk of the children
    // makes them (see MakeKeywordObjects).
    void MakePendingChildren() override;
    // Keywords are leaves: a search for another class needs none of them made.
    bool PendingChildrenMayBe(const QString& className) const override;
    // A look-up of a name no keyword bears (letter case aside) needs none of them made.
    bool PendingChildMayBeNamed(const QString& name) const override;

private:
    void SetUpList();
    // The keywords are pending children while they are plain values.
    void UpdateChildrenPending() { SetChildrenPending(!m_objects && !m_values.IsEmpty()); }
    CKeyword* AddKeyword(CKeyword* keyword);
    // Plain values, while there are no objects: the keywords in list order with their flags,
    // indexed by upper-case name.
    CFCSKeywordTable m_values;
    bool m_objects = false;

    QHash<QString, CKeyword*> m_index;  // upper-case keyword name -> keyword object
    bool m_readFlag = false;
    char m_delimiter = '\n';
    QString m_doubledDelimiter = QStringLiteral("\n\n");
    qint32 m_position = -1;
};
