#include "filesystem/CFileIOOptions.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOOptionsKey, "FileIOOptions", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOValidateSelectionKey, "FileIOValidateSelection", PropertyType::Switch,
                         false);
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOReplaceFileKey, "FileIOReplaceFile", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOPathKey, "FileIOPath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOCompleteFileNameKey, "FileIOCompleteFileName", PropertyType::FilePath,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOCustomUserPathKey, "FileIOCustomUserPath", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOEnableReplaceKey, "FileIOEnableReplace", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIORelativePathModeKey, "FileIORelativePathMode", PropertyType::Switch,
                         false);
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOBasePathKey, "FileIOBasePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kFileIOSubFolderKey, "FileIOSubFolder", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CFileIOOptions::kOpenFileOperationKey, "OpenFileOperation", PropertyType::Switch, true);

ZV_REGISTER_CLASS(CFileIOOptions, CDumbObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CFileIOOptions::kFileIOOptionsKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Location Option"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Specify how the target file is located."), true},
    {CFileIOOptions::kFileIOValidateSelectionKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Confirm Selection"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Check to show the dialog to confirm any possible replacement."), true},
    {CFileIOOptions::kFileIOReplaceFileKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Replace/Modify Existing File"),
     QT_TRANSLATE_NOOP("CFileIOOptions",
                       "If true, replace or modify the existing file; otherwise, create a unique file."),
     true},
    {CFileIOOptions::kFileIOPathKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Target Path"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Click to choose the target path."), true},
    {CFileIOOptions::kFileIOCompleteFileNameKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Target File"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Click to choose the target file."), true},
    {CFileIOOptions::kFileIOCustomUserPathKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Custom Path"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Type a custom path. Use brackets [] around keywords."), true},
    {CFileIOOptions::kFileIOEnableReplaceKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Enable Replace"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Check to enable replace option; otherwise, uncheck."), false},
    {CFileIOOptions::kFileIORelativePathModeKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Relative Path Mode"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Paths are relative to base path."), true},
    {CFileIOOptions::kFileIOBasePathKey, QT_TRANSLATE_NOOP("CFileIOOptions", "Base pathway"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "Target path and file are relative to this pathway."), false},
    {CFileIOOptions::kFileIOSubFolderKey, QT_TRANSLATE_NOOP("CFileIOOptions", "SubFolder"),
     QT_TRANSLATE_NOOP("CFileIOOptions", "SubFolder for off the base pathway."), false},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CFileIOOptions", kKeyTexts);
    const QString documents = CFileUtils::GetUserDocumentsFolder(true);
    for (const qint32 key : {CFileIOOptions::kFileIOPathKey, CFileIOOptions::kFileIOCompleteFileNameKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->defaultValue = documents;
    }
    if (CPropertyRegisterItem* custom =
            CPropertyManager::FindPropertyDescriptor(CFileIOOptions::kFileIOCustomUserPathKey))
        custom->defaultValue = QStringLiteral("[FilePath]\\[FileName]");
    // Values the owner sets from its own state: a value read back from an archive must not
    // override them.
    for (const qint32 key : {CFileIOOptions::kFileIOEnableReplaceKey, CFileIOOptions::kFileIORelativePathModeKey,
                             CFileIOOptions::kFileIOBasePathKey, CFileIOOptions::kFileIOSubFolderKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->systemMark = true;
    }
    if (CPropertyRegisterItem* options = CPropertyManager::FindPropertyDescriptor(CFileIOOptions::kFileIOOptionsKey)) {
        const QStringList texts{CFileIOOptions::tr("Use the data file name and path"),
                                CFileIOOptions::tr("Use the data file name and the target path"),
                                CFileIOOptions::tr("Use the specified target file"),
                                CFileIOOptions::tr("Use a custom path and file")};
        auto* editor = CPropertyEditorFactory::CreateChoiceEditor(texts, false, true);
        editor->SetItems(texts, {0, 1, 2, 3});
        options->SetEditor(editor);
    }
}

CFirstConstruction& firstConstruction()
{
    static CFirstConstruction first;
    return first;
}

QString FileNamePart(const QString& name)
{
    QString text = name;
    text.replace('\\', '/');
    return text.mid(text.lastIndexOf('/') + 1);
}

void ShowRefusal(const QString& text)
{
    CPromptService::TimedMessage message;
    message.text = text;
    message.seconds = 10;
    message.parent = CUtils::GetMainWindow();
    message.slideInMs = 0;
    message.alignment = Qt::AlignLeft;
    CPromptService::Instance().ShowTimedMessage(message);
}

}  // namespace

CFileIOOptions::CFileIOOptions()
{
    SetUp();
}

CFileIOOptions::CFileIOOptions(bool openOperation, const QString& name, bool enableReplace, CSmartObject* parent)
    : CDumbObject(name, QString())
{
    SetBoolProperty(kOpenFileOperationKey, openOperation, kSilent);
    SetBoolProperty(kFileIOEnableReplaceKey, enableReplace, kSilent);
    SetUp();
    if (parent != nullptr)
        parent->AddChild(this);
}

void CFileIOOptions::SetUp()
{
    firstConstruction().Run(SetUpDescriptors);
    const bool open = GetBoolProperty(kOpenFileOperationKey);
    ClearProperties();
    const QColor grey(Qt::gray);
    const QColor white(Qt::white);
    AddNamedProperty(tr("Options"), grey, white);
    AddProperty(kFileIOOptionsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kFileIOValidateSelectionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    if (!open)
        AddProperty(kFileIOReplaceFileKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Names and Paths"), grey, white);
    if (CEditPropertyItem* path = AddProperty(kFileIOPathKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)) {
        path->options.SetArg(FilePathTypeOptionName(), 0);
        path->prompt = open ? tr("Click to choose the pathway containing the file to open.")
                            : tr("Click to choose the pathway where the file will be saved.");
    }
    if (CEditPropertyItem* file =
            AddProperty(kFileIOCompleteFileNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)) {
        file->options.SetArg(FilePathTypeOptionName(), open ? 1 : 2);
        file->prompt = open ? tr("Click to choose the file that will be opened.")
                            : tr("Click to choose the file that will be saved.");
    }
    AddProperty(kFileIOCustomUserPathKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

bool CFileIOOptions::InRelativeMode() const
{
    return GetBoolProperty(kFileIORelativePathModeKey) && !GetStringProperty(kFileIOBasePathKey).isEmpty();
}

QString CFileIOOptions::GetTargetPath()
{
    if (GetIntProperty(kFileIOOptionsKey) == CustomPath)
        return GetStringProperty(kFileIOCustomUserPathKey);
    if (!InRelativeMode())
        return GetStringProperty(kFileIOPathKey);
    QString base = GetStringProperty(kFileIOBasePathKey);
    CFileUtils::NormalizeFolderPath(base, true);
    QString stored = GetStringProperty(kFileIOPathKey);
    if (stored.isEmpty()) {
        stored = GetStringProperty(kFileIOSubFolderKey);
        SetStringProperty(kFileIOPathKey, stored, kNotifyWhenKeyNotifies);
    }
    if (QFileInfo(base + stored).isDir())
        return base + stored;
    const QString relative = CFileUtils::MakeRelativePath(stored, base);
    if (!relative.isEmpty() && QFileInfo(base + relative).isDir()) {
        SetStringProperty(kFileIOPathKey, relative, kNotifyWhenKeyNotifies);
        return base + relative;
    }
    SetStringProperty(kFileIOPathKey, QString(), kNotifyWhenKeyNotifies);
    return QString();
}

QString CFileIOOptions::GetTargetFile(bool keepMissing)
{
    if (GetIntProperty(kFileIOOptionsKey) == CustomPath)
        return GetStringProperty(kFileIOCustomUserPathKey);
    if (!InRelativeMode())
        return GetStringProperty(kFileIOCompleteFileNameKey);
    QString folder = GetStringProperty(kFileIOBasePathKey);
    CFileUtils::NormalizeFolderPath(folder, true);
    if (const QString sub = GetStringProperty(kFileIOSubFolderKey); !sub.isEmpty()) {
        folder += sub;
        CFileUtils::NormalizeFolderPath(folder, true);
    }
    const QString name = GetStringProperty(kFileIOCompleteFileNameKey);
    if (!name.isEmpty() && QFileInfo(folder + name).isFile())
        return folder + name;
    const QString fileName = FileNamePart(name);
    if (!fileName.isEmpty() && QFileInfo(folder + fileName).isFile()) {
        SetStringProperty(kFileIOCompleteFileNameKey, fileName, kNotifyWhenKeyNotifies);
        return folder + fileName;
    }
    if (keepMissing)
        return folder + name;
    SetStringProperty(kFileIOCompleteFileNameKey, QString(), kNotifyWhenKeyNotifies);
    return QString();
}

void CFileIOOptions::ApplyLockStates(qint32 option)
{
    static const bool kStates[4][3] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    if (option < 0 || option > 3)
        return;
    NotifyPropertyState(kFileIOPathKey, kStates[option][0]);
    NotifyPropertyState(kFileIOCompleteFileNameKey, kStates[option][1]);
    NotifyPropertyState(kFileIOCustomUserPathKey, kStates[option][2]);
}

void CFileIOOptions::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && id->toInt() == kFileIOOptionsKey)
        ApplyLockStates(GetIntProperty(kFileIOOptionsKey));
}

void CFileIOOptions::PrepareForEdit()
{
    CDumbObject::PrepareForEdit();
    SetIntProperty(kFileIOOptionsKey, GetIntProperty(kFileIOOptionsKey), kNotifyAlways);
    ApplyLockStates(GetIntProperty(kFileIOOptionsKey));
    NotifyPropertyState(kFileIOReplaceFileKey, GetBoolProperty(kFileIOEnableReplaceKey));
    if (!InRelativeMode())
        return;
    QString base = GetStringProperty(kFileIOBasePathKey);
    CFileUtils::NormalizeFolderPath(base, true);
    m_previousPath = GetStringProperty(kFileIOPathKey);
    m_previousFileName = GetStringProperty(kFileIOCompleteFileNameKey);
    QString path = base + m_previousPath;
    CFileUtils::NormalizeFolderPath(path, true);
    SetStringProperty(kFileIOPathKey, path, 1);
    SetStringProperty(kFileIOCompleteFileNameKey, path + m_previousFileName, kNotifyWhenKeyNotifies);
}

void CFileIOOptions::ReservedHook47(bool accepted)
{
    if (accepted && GetIntProperty(kFileIOOptionsKey) == CustomPath) {
        const QString custom = GetStringProperty(kFileIOCustomUserPathKey);
        SetStringProperty(kFileIOCompleteFileNameKey, custom, kNotifyWhenKeyNotifies);
        SetStringProperty(kFileIOPathKey, custom, kNotifyWhenKeyNotifies);
        return;
    }
    if (!InRelativeMode())
        return;
    const QString base = GetStringProperty(kFileIOBasePathKey);
    const QString chosen = GetStringProperty(kFileIOPathKey);
    // The base folder itself is inside: its relative form is the empty text.
    const bool isBase = CFileUtils::IsSameFolder(chosen, base);
    QString relative = isBase ? QString() : CFileUtils::MakeRelativePath(chosen, base);
    if (relative.isEmpty() && !isBase) {
        relative = m_previousPath;
        ShowRefusal(tr("You cannot navigate outside of ") + base
                    + tr(" You need to copy this file or folder so that it is inside the above folder"));
    }
    SetStringProperty(kFileIOPathKey, relative, kNotifyWhenKeyNotifies);
    const QString file = GetStringProperty(kFileIOCompleteFileNameKey);
    if (!CFileUtils::MakeRelativePath(file, base).isEmpty()) {
        SetStringProperty(kFileIOCompleteFileNameKey, FileNamePart(file), kNotifyWhenKeyNotifies);
    } else {
        SetStringProperty(kFileIOCompleteFileNameKey, m_previousFileName, kNotifyWhenKeyNotifies);
        ShowRefusal(tr("You cannot navigate outside of ") + base
                    + tr(" You need to copy this file so that it is inside this folder"));
    }
}

quint16 CFileIOOptions::GetClassVersion() const { return 0; }

QPixmap CFileIOOptions::GetClassIcon()
{
    return zv::ClassIcon<CFileIOOptions>();
}

QString CFileIOOptions::GetSourceFileName() { return QStringLiteral("Utilities/"); }

QString CFileIOOptions::GetDescription()
{
    return tr("This dialog is used to set options for opening and saving documents and other file-based actions.  ");
}
