#include "StateModel/Export/ZV_ExportDataOptions.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

using Export = CZV_ExportDataOptions;

ZV_REGISTER_CLASS(CZV_ExportDataOptions, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(Export::kExportFCSPathKey, "ExportFCSPath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(Export::kExportFCSReplaceFileKey, "ExportFCSReplaceFile", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Export::kExportFCSReplaceConfirmKey, "ExportFCSReplaceConfirm", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Export::kExportFCSSuffixKey, "ExportFCSSuffix", PropertyType::Text, QStringLiteral("_export"));
ZV_REGISTER_PROPERTY_KEY(Export::kExportFCSAddToLevelKey, "ExportFCSAddToLevel", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Export::kExportCellTypeIDFilterKey, "ExportCellTypeIDFilter", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(Export::kExportRelativePathModeKey, "ExportRelativePathMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Export::kExportBasePathKey, "ExportBasePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Export::kExportSubFolderKey, "ExportSubFolder", PropertyType::Text, QString());

namespace {

const QString kDefaultSuffix = QStringLiteral("_export");

#define ZV_EXPORT_TEXT(text) QT_TRANSLATE_NOOP("CZV_ExportDataOptions", text)
constexpr zv::KeyCaption kExportTexts[] = {
    {Export::kExportFCSPathKey, ZV_EXPORT_TEXT("Export FCS Path"), ZV_EXPORT_TEXT("Choose where to export the FCS files.  ")},
    {Export::kExportFCSReplaceFileKey, ZV_EXPORT_TEXT("Replace Existing"),
     ZV_EXPORT_TEXT("If checked existing files will be automatically replaced. If unchecked a unique file will be used. "),
     true},
    {Export::kExportFCSReplaceConfirmKey, ZV_EXPORT_TEXT("Confirm Replace"),
     ZV_EXPORT_TEXT("If checked and an existing file is to be replace, confirm with a dialog first. "), true},
    {Export::kExportFCSSuffixKey, ZV_EXPORT_TEXT("Export FCS File Suffix"),
     ZV_EXPORT_TEXT("Sufffix for the exported FCS file names.  Can't be empty if Replace Existing is checked.  "), true},
    {Export::kExportFCSAddToLevelKey, ZV_EXPORT_TEXT("Add Exported FCS to Level"),
     ZV_EXPORT_TEXT("Add the exported FCS files to the batch at the specified level (-1 don't add, 0 auto level).  ")},
    {Export::kExportCellTypeIDFilterKey, ZV_EXPORT_TEXT("Event Filter"),
     ZV_EXPORT_TEXT("If -1: all events are exported, 0: unclassified events, 1: cell type 1, 2: cell type 2, ...")},
    {Export::kExportRelativePathModeKey, ZV_EXPORT_TEXT("Relative Path Mode"), ZV_EXPORT_TEXT("Paths are relative to base path.")},
    {Export::kExportBasePathKey, ZV_EXPORT_TEXT("Base pathway"),
     ZV_EXPORT_TEXT("Target path and file are relative to this pathway.")},
    {Export::kExportSubFolderKey, ZV_EXPORT_TEXT("Subfolder"), ZV_EXPORT_TEXT("Target subfolder.")},
};
#undef ZV_EXPORT_TEXT

void SetUpExportDescriptors()
{
    zv::ApplyKeyCaptions("CZV_ExportDataOptions", kExportTexts);
    if (CPropertyRegisterItem* path = CPropertyManager::FindPropertyDescriptor(Export::kExportFCSPathKey))
        path->defaultValue = CFileUtils::GetUserDocumentsFolder(true);
    // The running program's method folder: never taken from a stored batch or a copy.
    for (const qint32 key : {Export::kExportRelativePathModeKey, Export::kExportBasePathKey, Export::kExportSubFolderKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->systemMark = true;
    }
}

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

CZV_ExportDataOptions::CZV_ExportDataOptions() { SetUp(); }

CZV_ExportDataOptions::CZV_ExportDataOptions(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

void CZV_ExportDataOptions::SetUp()
{
    static CFirstConstruction first;
    first.Run(SetUpExportDescriptors);
    ClearProperties();
    for (const qint32 key : {kExportFCSPathKey, kExportFCSReplaceFileKey, kExportFCSReplaceConfirmKey, kExportFCSSuffixKey,
                             kExportFCSAddToLevelKey, kExportCellTypeIDFilterKey}) {
        CEditPropertyItem* item = AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        if (item && key == kExportFCSPathKey)
            item->options.SetArg(FilePathTypeOptionName(), 0);
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QString CZV_ExportDataOptions::RelativeBase() const
{
    QString base = GetStringProperty(kExportBasePathKey);
    if (!GetBoolProperty(kExportRelativePathModeKey) || base.isEmpty())
        return QString();
    return CFileUtils::NormalizeFolderPath(base, true);
}

QString CZV_ExportDataOptions::ResolveExportFolder()
{
    const QString base = RelativeBase();
    if (base.isEmpty())
        return GetStringProperty(kExportFCSPathKey);
    QString path = GetStringProperty(kExportFCSPathKey);
    if (path.isEmpty()) {
        path = GetStringProperty(kExportSubFolderKey);
        SetStringProperty(kExportFCSPathKey, path, kNotifyWhenKeyNotifies);
    }
    if (QFileInfo(base + path).isDir())
        return base + path;
    const QString relative = CFileUtils::MakeRelativePath(path, base);
    if (!relative.isEmpty() && QFileInfo(base + relative).isDir()) {
        SetStringProperty(kExportFCSPathKey, relative, kNotifyWhenKeyNotifies);
        return base + relative;
    }
    // A stale folder gives way to the method's sub-folder at once, so that this file and the next
    // go to the same place (the first file of a new level would otherwise land beside the data file
    // and every later one in the sub-folder).
    const QString sub = GetStringProperty(kExportSubFolderKey);
    if (!sub.isEmpty() && sub != path && QFileInfo(base + sub).isDir()) {
        SetStringProperty(kExportFCSPathKey, sub, kNotifyWhenKeyNotifies);
        return base + sub;
    }
    SetStringProperty(kExportFCSPathKey, QString(), kNotifyWhenKeyNotifies);
    return QString();
}

QString CZV_ExportDataOptions::GetScript()
{
    const QString folder = ResolveExportFolder();
    return QStringLiteral("fileName = GetCurrentFile();") + QStringLiteral("newFilePath = CreateFilePath(")
           + ScriptQuote(folder) + QStringLiteral(", fileName, \"fcs\", ")
           + ScriptQuote(GetStringProperty(kExportFCSSuffixKey)) + QStringLiteral(");")
           + QStringLiteral("ExportModelData(\"FCS\",newFilePath,-1,\"NoShow\",%1,1,%2,%3,%4);")
                 .arg(QString::number(GetIntProperty(kExportFCSAddToLevelKey)),
                      Flag(GetBoolProperty(kExportFCSReplaceFileKey)),
                      Flag(GetBoolProperty(kExportFCSReplaceConfirmKey)),
                      QString::number(GetIntProperty(kExportCellTypeIDFilterKey)));
}

void CZV_ExportDataOptions::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!id || (control && control->toInt() == kNotifyLoaded) || (changed && !changed->toBool()))
        return;
    if (id->toInt() == kExportFCSReplaceFileKey && GetBoolProperty(kExportFCSReplaceFileKey)
        && GetStringProperty(kExportFCSSuffixKey).isEmpty()) {
        SetStringProperty(kExportFCSSuffixKey, kDefaultSuffix, kNotifyPartnersOnly);
    } else if (id->toInt() == kExportFCSSuffixKey && GetStringProperty(kExportFCSSuffixKey).isEmpty()
               && GetBoolProperty(kExportFCSReplaceFileKey)) {
        SetBoolProperty(kExportFCSReplaceFileKey, false, kNotifyPartnersOnly);
    }
}

void CZV_ExportDataOptions::PrepareForEdit()
{
    CDumbObject::PrepareForEdit();
    const QString base = RelativeBase();
    if (!base.isEmpty())
        SetStringProperty(kExportFCSPathKey, base + GetStringProperty(kExportFCSPathKey), kSilent);
}

void CZV_ExportDataOptions::ReservedHook47(bool flag)
{
    CDumbObject::ReservedHook47(flag);
    const QString base = RelativeBase();
    const QString path = GetStringProperty(kExportFCSPathKey);
    // A folder already in its stored (relative) form, as a cancelled dialog may leave it, stays.
    if (!base.isEmpty() && QDir::isAbsolutePath(path))
        SetStringProperty(kExportFCSPathKey, CFileUtils::MakeRelativePath(path, base), kNotifyWhenKeyNotifies);
}

QPixmap CZV_ExportDataOptions::GetClassIcon() { return zv::ClassIcon<CZV_ExportDataOptions>(); }
