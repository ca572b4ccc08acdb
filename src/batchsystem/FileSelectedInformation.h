#pragma once
// One batch item: a data file of the batch with its outline level, its processing status and
// the row of information values the batch collects for it.
//
// The item holds no path itself: its child "SelectedInformation" (a CSelectedInformation) holds
// the stored file name and one entry per information column.  Level n is processed by the script
// of batch level n; FileStatus is 0 (not processed), 2 (processed), 4 (the file failed to open
// or its script failed), 1 and 3 are drawn but never set by the system.  FileLabel is the
// property behind the table's "Status" cell, drawn from Level, FileStatus and FileStatusMessage
// by the outline editor, which the first item installs as the key's editor.
//
// A change of Level (also to the same value) recolours the item in the level's colour; a change
// of FileStatus or FileStatusMessage that changed something announces FileLabel, so the cell
// redraws.  Values read from an archive ("NotifyControl" 4) are ignored.
//
// The item keeps the bytes of its last write into a binary memory archive, so that the batch
// written after every file writes again only the items that changed (see
// CAllFileSelectedInformation::WriteChildEntry).  Every change the batch makes to the item, its
// row or the row's entries drops them: announced changes of the item and the row, the status,
// a new name, children added or removed, the stored path and every update of the row; a value
// set without announcement is found when the kept bytes are asked for.  GUI thread only.
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

#include <vector>

class CSelectedInformation;

class CFileSelectedInformation : public CSmartObject
{
    ZV_CLASS(CFileSelectedInformation)
    Q_DECLARE_TR_FUNCTIONS(CFileSelectedInformation)

public:
    static constexpr qint32 kFileLabelKey = zv::KeyIdOf("FileLabel");
    static constexpr qint32 kFileStatusKey = zv::KeyIdOf("FileStatus");
    static constexpr qint32 kFileStatusMessageKey = zv::KeyIdOf("FileStatusMessage");
    static constexpr qint32 kLevelKey = zv::KeyIdOf("Level");

    // FileStatus values.
    static constexpr qint32 kNotProcessed = 0;
    static constexpr qint32 kProcessed = 2;
    static constexpr qint32 kWarning = 3;
    static constexpr qint32 kFailed = 4;

    CFileSelectedInformation();
    CFileSelectedInformation(const QString& name, const QString& description);
    ~CFileSelectedInformation() override;

    // The item's row, its direct child "SelectedInformation"; null when it is missing.
    CSelectedInformation* GetSelectedInformation() const;
    qint32 GetLevel() const { return GetIntProperty(kLevelKey); }
    qint32 GetFileStatus() const { return GetIntProperty(kFileStatusKey); }
    // Sets FileStatus and FileStatusMessage together (each announced as its key asks).
    void SetStatus(qint32 status, const QString& message);

    // The kept bytes of the item's last archive write: its class definition, body and children.
    // They stand for the item only while the item and everything below it are the very objects
    // and hold the very values they held when the bytes were kept; a value set without
    // announcement (a key that does not announce itself) is found so too.
    bool HasArchivedBytes() const;
    const QByteArray& GetArchivedBytes() const { return m_archived; }
    void KeepArchivedBytes(QByteArray bytes);
    void DropArchivedBytes();

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;
    void OnStoredNameChanged() override;

private:
    void SetUp();

    // What the kept bytes were made of, object by object below and with the item in the order
    // they are written: each object with its class, its tree (null for a plain object), its
    // number of children and its value stamp.  The bytes stand while every object is still there
    // with the stamp noted: a changed stored value, announced or not, draws a new stamp, and an
    // object made in another's place has its own.
    struct ArchivedObject
    {
        const CDumbObject* object = nullptr;
        const CSmartObject* tree = nullptr;
        qint32 classId = 0;
        qint32 children = -1;
        quint64 stamp = 0;
    };
    void NoteArchivedObjects(const CDumbObject* object);
    bool SameArchivedObjects(const CDumbObject* object, size_t& at) const;

    QByteArray m_archived;
    std::vector<ArchivedObject> m_archivedFrom;
    bool m_archivedValid = false;
};

// The item's row, or null for a null or foreign object.
CSelectedInformation* GetSelectedInformation(const CDumbObject* item);
// Drops the kept archive bytes of the item that holds the row (see above); nothing for a row of
// no item.
void DropItemArchivedBytes(const CDumbObject* row);
