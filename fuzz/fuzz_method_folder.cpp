// Fuzz target: the files a method folder and the start-up read from disk.  The first input byte
// chooses the file, the rest is its content, written into a fresh folder:
//   0  the method folder's "ProjectVersion.xml", read by the version reader;
//   1  an older "Version.txt", which the reader converts into the XML file;
//   2  a remembered object's settings file (XML), loaded as at start-up.
// (The method file itself joins when the method library reads one.)  The readers may refuse a
// file, but a converted folder holds a readable XML file with the mode read, and nothing escapes
// the folder; everything else is a sanitizer or libFuzzer finding.
#include "FuzzSupport.h"

#include "Configuration/CRemember.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "StateModel/Methods/MethodVersionFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint32 kFuzzLevelKey = zv::KeyIdOf("FuzzMethodFolderLevel");
ZV_REGISTER_PROPERTY_KEY(kFuzzLevelKey, "FuzzMethodFolderLevel", PropertyType::Integer, 1);

QString FreshFolder()
{
    const QString folder = zvfuzz::TempFolder() + QStringLiteral("method/");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QByteArray SettingsSeed()
{
    const QString folder = FreshFolder();
    treetest::CTestRoot root;
    auto* remembered = new CRemember(QStringLiteral("Palette"), QString());
    root.AddChild(remembered);
    remembered->SetBoolProperty(CRemember::kRememberPromptUserKey, false, CPropertyManager::kSilent);
    remembered->SetBoolProperty(CRemember::kPromptOnSaveOnlyKey, false, CPropertyManager::kSilent);
    remembered->SetIntProperty(kFuzzLevelKey, 7, CPropertyManager::kSilent);
    remembered->SaveSettings(folder);
    QFile file(folder + remembered->GetSettingsFileName() + remembered->GetSettingsExtension());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("version-xml"),
                      QByteArray(1, '\0') + "<?xml version=\"1.0\" standalone=\"yes\"?>\n<ProjectProperties>"
                                            "<Version>7</Version><Mode>ReadOnly</Mode></ProjectProperties>\n");
    zvfuzz::WriteSeed(folder, QStringLiteral("version-txt"), QByteArray(1, '\1') + "12\nreadonly\n");
    zvfuzz::WriteSeed(folder, QStringLiteral("settings"), QByteArray(1, '\2') + SettingsSeed());
}

void ReadVersion(const QString& folder, const QString& name, const QByteArray& bytes)
{
    {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
    }
    qint32 version = 0;
    bool readOnly = false;
    if (!zv::method::ReadVersionFile(folder, 3, version, readOnly))
        return;
    // What was read is what the folder now says.
    qint32 again = 0;
    bool againReadOnly = false;
    if (name != zv::method::VersionFileName()) {
        if (!QFile::exists(folder + zv::method::VersionFileName()))
            zvfuzz::Finding("a converted version file left no XML file");
        // (The XML file is written with the version the caller gives; the mode travels.)
        if (!zv::method::ReadVersionFile(folder, 3, again, againReadOnly) || againReadOnly != readOnly)
            zvfuzz::Finding("the converted version file does not read back");
    }
}

void LoadSettings(const QString& folder, const QByteArray& bytes)
{
    treetest::CTestRoot root;
    auto* remembered = new CRemember(QStringLiteral("Palette"), QString());
    root.AddChild(remembered);
    remembered->SetBoolProperty(CRemember::kRememberPromptUserKey, false, CPropertyManager::kSilent);
    remembered->SetBoolProperty(CRemember::kPromptOnSaveOnlyKey, false, CPropertyManager::kSilent);
    remembered->SetBoolProperty(CRemember::kPromptOnLoadOnlyKey, false, CPropertyManager::kSilent);
    {
        QFile file(folder + remembered->GetSettingsFileName() + remembered->GetSettingsExtension());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
    }
    remembered->LoadSettings(folder);
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const zvfuzz::InputScope input;
    const QByteArray bytes = zvfuzz::InputBytes(data, size, 1);
    const QString folder = FreshFolder();
    switch (data[0] % 3) {
    case 0:
        ReadVersion(folder, zv::method::VersionFileName(), bytes);
        break;
    case 1:
        ReadVersion(folder, QStringLiteral("Version.txt"), bytes);
        break;
    default:
        LoadSettings(folder, bytes);
        break;
    }
    return 0;
}
