#include "StateModel/Maps/CAllSmartOstrelFiles.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Maps/CSmartOstrelFile.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CAllSmartOstrelFiles, CSmartObject);

CAllSmartOstrelFiles::CAllSmartOstrelFiles()
{
    SetUpList();
}

CAllSmartOstrelFiles::CAllSmartOstrelFiles(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

CAllSmartOstrelFiles::~CAllSmartOstrelFiles() = default;

void CAllSmartOstrelFiles::SetUpList()
{
    using F = CSmartOstrelFile;
    F::DescribeKeys();
    ClearShownProperties();
    for (const qint32 key : {F::kActivateKey, F::kFileNameKey, F::kGroupNameKey, F::kFileColorKey, F::kGroupColorKey})
        AddShownProperty(key, 1, 0, QString());
    for (const qint32 key : {F::kFileIDKey, F::kNumEventsKey, F::kNumMeasurementsKey, F::kNumInfoKey})
        AddShownProperty(key, 0, 0, QString());
}

QList<CSmartOstrelFile*> CAllSmartOstrelFiles::GetFiles() const
{
    QList<CSmartOstrelFile*> files;
    for (CDumbObject* child : GetChildren()) {
        if (auto* file = dynamic_cast<CSmartOstrelFile*>(child))
            files.append(file);
    }
    return files;
}

qint32 CAllSmartOstrelFiles::CountEvents(qint32 rows, qint32 measurementCount, const QString& joinedNames) const
{
    qint64 total = rows;
    for (const CSmartOstrelFile* file : GetFiles()) {
        if (file->JoinsBuild(measurementCount, joinedNames))
            total += file->GetNumEvents();
    }
    // A library too large for one array is not merged at all.
    return total > 0x7FFFFFFF ? rows : qint32(total);
}

CDumbObject* CAllSmartOstrelFiles::CreateChild()
{
    return new CSmartOstrelFile(QStringLiteral("File"), QString());
}

QPixmap CAllSmartOstrelFiles::GetClassIcon()
{
    return zv::ClassIcon<CAllSmartOstrelFiles>();
}
