#pragma once
// The library of stored Ostrel' maps: the child "All Ostrel Files" of a map library manager,
// whose children are the stored files (CSmartOstrelFile) in the order in which they were added.
// Its children table is the library editor: one row per stored file, the names, colours and
// active flag editable, the identifier and the counts shown only.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QList>

class CSmartOstrelFile;

class CAllSmartOstrelFiles : public CSmartObject
{
    ZV_CLASS(CAllSmartOstrelFiles)
    Q_DECLARE_TR_FUNCTIONS(CAllSmartOstrelFiles)

public:
    CAllSmartOstrelFiles();
    CAllSmartOstrelFiles(const QString& name, const QString& description);
    ~CAllSmartOstrelFiles() override;

    // The stored files, in list order.
    QList<CSmartOstrelFile*> GetFiles() const;
    // rows plus the events of every stored file that joins a build over measurementCount
    // measurements of these joined names (CSmartOstrelFile::JoinsBuild).
    qint32 CountEvents(qint32 rows, qint32 measurementCount, const QString& joinedNames) const;

    // A new stored file named "File" with an empty description, default keys and empty arrays;
    // the caller adds it.
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("CAllSmartOstrelFiles"); }

private:
    void SetUpList();
};
