#include "batchsystem/CAllFileSelectedInformation.h"

#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

using Key = CAllFileSelectedInformation;

ZV_REGISTER_PROPERTY_KEY(Key::kBasePathKey, "BasePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentFileIndexKey, "CurrentFileIndex", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentFilterKey, "CurrentFilter", PropertyType::Text, QStringLiteral("*"));
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentPathKey, "CurrentPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentSystemPathKey, "CurrentSystemPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kFavoritePathsKey, "FavoritePaths", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kFileFiltersKey, "FileFilters", PropertyType::Text,
                         QStringLiteral("*\t*.fcs\t*.hst\t*.dat\t*.lmd"));
ZV_REGISTER_PROPERTY_KEY(Key::kFilterObjectPathKey, "FilterObjectPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kImportSubPathKey, "ImportSubPath", PropertyType::Text, QStringLiteral("Original"));
ZV_REGISTER_PROPERTY_KEY(Key::kLastSearchedDomainKey, "LastSearchedDomain", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kMaxFavoritesKey, "MaxFavorites", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Key::kMaxFiltersKey, "MaxFilters", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Key::kOutlineModeKey, "OutlineMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Key::kRelativePathModeKey, "RelativePathMode", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Key::kShowAllDetailsKey, "ShowAllDetails", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Key::kUseEnhancedFileDialogKey, "UseEnhancedFileDialog", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CAllFileSelectedInformation, CRemember);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Key::kBasePathKey, QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Base Pathway"),
     QT_TRANSLATE_NOOP("CAllFileSelectedInformation",
                       "If RelativePathMode is true, then this is the base pathway for the stored relative pathways.")},
    {Key::kRelativePathModeKey, QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Relative Path Mode"),
     QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "If true, the batch system stores relative pathways; "
                                                      "otherwise, it stores absolute pathways.")},
    {Key::kUseEnhancedFileDialogKey, QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Enhanced File Selection"),
     QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Use an enhanced file selection dialog.  ")},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CAllFileSelectedInformation", kKeyTexts);
    zv::MarkKeysNotifying({Key::kShowAllDetailsKey});
    // The base folder and the detail switch describe the running session, not the saved list.
    for (const qint32 key : {Key::kBasePathKey, Key::kShowAllDetailsKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->systemMark = true;
    }
}

CFirstConstruction& firstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CAllFileSelectedInformation::CAllFileSelectedInformation() : CRemember()
{
    SetUpList();
}

CAllFileSelectedInformation::CAllFileSelectedInformation(const QString& name, CAllDescriptiveInformation* columns,
                                                         const QString& description)
    : CRemember(name, description, true)
{
    SetUpList();
    m_columns.Set(columns);
}

CAllFileSelectedInformation::~CAllFileSelectedInformation() = default;

void CAllFileSelectedInformation::SetUpList()
{
    firstConstruction().Run(SetUpDescriptors);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 0, kNotifyWhenKeyNotifies);
    m_convertWhenAdding = true;
}

CAllDescriptiveInformation* CAllFileSelectedInformation::GetColumnInformation() const
{
    return dynamic_cast<CAllDescriptiveInformation*>(m_columns.Get());
}

bool CAllFileSelectedInformation::RequestFileRead(CDataTransfer* packet)
{
    if (!packet)
        return false;
    if (!Notify(READ_BATCH_FILE, kNoParameter, packet))
        return false;
    const QVariant* success = packet->GetArg(QStringLiteral("Success"));
    return success && success->toBool();
}

bool CAllFileSelectedInformation::ReadFileInformation(QString& path, qint32 mode, bool showInformation, bool convert,
                                                      bool secondErrorPresentation)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ReadMode"), mode);
    packet.SetArg(QStringLiteral("FullInfoMode"), GetBoolProperty(kShowAllDetailsKey));
    packet.SetArg(QStringLiteral("CompleteFileName"), path);
    packet.SetArg(QStringLiteral("ShowInformation"), showInformation);
    packet.SetArg(QStringLiteral("AutoConvert"), convert);
    packet.SetArg(QStringLiteral("AutoConvertSuccess"), false);
    packet.SetArg(QStringLiteral("ErrorTypeLabel"), secondErrorPresentation ? 2 : 1);
    const bool read = RequestFileRead(&packet);
    if (read && convert) {
        if (const QVariant* name = packet.GetArg(QStringLiteral("CompleteFileName")))
            path = name->toString();
    }
    return read;
}

void CAllFileSelectedInformation::CreateAllCommunications()
{
    // Deliberately not the remembered object's links: the list is saved with its parent.
    CSmartObject::CreateAllCommunications();
}

quint16 CAllFileSelectedInformation::GetClassVersion() const
{
    return 0;
}

QPixmap CAllFileSelectedInformation::GetClassIcon()
{
    // A list of three file rows.
    return zv::ClassIcon<CAllFileSelectedInformation>([] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, 13, 13);
        painter.setPen(QColor(40, 90, 170));
        for (int y = 4; y <= 10; y += 3)
            painter.drawLine(4, y, 11, y);
        painter.end();
        return QPixmap::fromImage(image);
    });
}

QString CAllFileSelectedInformation::GetSourceFileName()
{
    return QStringLiteral("AllFileSelectedInformation");
}
