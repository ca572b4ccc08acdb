// The information sections of the file manager: "File Attribs", "FCS Keywords" and "External
// Information".
#include "filesystem/CFCSFileManager.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace {


CInfoSection* SectionOf(const CFCSFileManager* manager, const QString& name)
{
    CAllInformation* information = manager->GetFCSInformation();
    return information ? dynamic_cast<CInfoSection*>(information->FindSection(name)) : nullptr;
}

void SortByName(CInfoSection* section)
{
    section->SortChildren(CDumbObject::kNameKey, false, Qt::CaseInsensitive);
}

}  // namespace

void CFCSFileManager::FillFileAttributes(const QFileInfo& file, CInfoSection* section)
{
    if (!section)
        return;
    const QString sectionName = section->GetName();
    const auto set = [&](const char* unit, const QString& value, const QString& description) {
        section->SetInformation(QLatin1String(unit), value, sectionName, description);
    };
    const QString fileName = file.fileName();
    set("FileName", fileName, tr("Name of the file"));
    set("CompleteFileName", file.absoluteFilePath(), tr("Complete path to the file"));
    set("FilePath", file.absolutePath(), tr("Path to the file"));
    const qint64 kilobytes = std::max<qint64>(1, file.size() / 1024);
    set("FileSize", QStringLiteral("%1 KB").arg(kilobytes), tr("File size in kilobytes"));
    // English month names whatever the user's locale, so that the text sorts and parses alike on
    // every machine.
    set("FileDate", QLocale(QLocale::English).toString(file.lastModified().date(), QStringLiteral("dd-MMM-yyyy")),
        tr("Modification date (dd-MMM-yyyy)."));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    set("FileExt", dot >= 0 ? fileName.mid(dot + 1) : QString(), tr("File extension of the last opened file"));
    static const QRegularExpression firstRun(QStringLiteral("([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = firstRun.match(fileName);
    set("LeftFileName", match.hasMatch() ? match.captured(1) : fileName, tr("Left portion of the file name"));
}

void CFCSFileManager::UpdateKeywordInformation()
{
    CInfoSection* section = SectionOf(this, QStringLiteral("FCS Keywords"));
    CAllFCSDataSets* list = GetAllDataSets();
    if (!section || !list)
        return;
    const qint32 count = list->GetDataSetCount();
    const CFCSDataSet* current = GetCurrentDataSet();
    const qint32 currentIndex = current ? current->GetDataSetIndex() : 0;
    const QString sectionName = section->GetName();
    section->DeleteUserDeletableUnits();
    section->SetInformation(QStringLiteral("Number of datasets"), count, sectionName,
                            tr("Number of dataset in the current file.  "));
    QString cytometer;
    if (CDictionaryKeywords* recognition = GetDictionaryKeywords()) {
        if (currentIndex >= 0 && currentIndex < count) {
            if (CCytometerDictionary* dictionary = recognition->SelectDictionary(list->GetDataSet(currentIndex)))
                cytometer = dictionary->GetName();
        }
    }
    section->SetInformation(QStringLiteral("Detected Cytometer"), cytometer, sectionName,
                            tr("The type of the cytometer detected by the file reader.  "));
    const bool all = GetBoolProperty(kAllKeywordsToInformationKey);
    for (qint32 i = 0; i < count; ++i) {
        if (i == currentIndex || all)
            list->GetDataSet(i)->AddDescriptiveInformation(section);
    }
    SortByName(section);
}

void CFCSFileManager::UpdateKeywordInformation(const CFCSKeywords* changed)
{
    CInfoSection* section = SectionOf(this, QStringLiteral("FCS Keywords"));
    CAllFCSDataSets* list = GetAllDataSets();
    if (!section || !list || !changed)
        return;
    const CFCSDataSet* current = GetCurrentDataSet();
    const qint32 currentIndex = current ? current->GetDataSetIndex() : 0;
    const bool all = GetBoolProperty(kAllKeywordsToInformationKey);
    bool shown = false;
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        CFCSDataSet* dataSet = list->GetDataSet(i);
        if ((i == currentIndex || all) && dataSet && dataSet->GetTextKeywords() == changed) {
            dataSet->AddDescriptiveInformation(section);
            shown = true;
        }
    }
    if (shown)
        SortByName(section);
}

void CFCSFileManager::ReadExternalKeywords(const QString& name)
{
    CInfoSection* section = SectionOf(this, QStringLiteral("External Information"));
    if (!section)
        return;
    section->DeleteUserDeletableUnits();
    QString keywordFile = name + QStringLiteral(".xml");
    if (!QFileInfo::exists(keywordFile)) {
        const QFileInfo file(name);
        keywordFile = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".xml");
    }
    QFile input(keywordFile);
    if (!QFileInfo(keywordFile).isFile() || !input.open(QIODevice::ReadOnly))
        return;
    const QString sectionName = section->GetName();
    // A line reader, not an XML parser: one element per line, its tag and the text up to the
    // last "<" of the line.
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine());
        const qsizetype open = line.indexOf(QLatin1Char('<'));
        const qsizetype close = line.indexOf(QLatin1Char('>'));
        if (open < 0 || close <= open)
            continue;
        const QString tag = line.mid(open + 1, close - open - 1);
        const QString rest = line.mid(close + 1);
        const qsizetype end = rest.lastIndexOf(QLatin1Char('<'));
        const QString value = end >= 0 ? rest.left(end) : rest;
        if (!tag.isEmpty() && !value.isEmpty())
            section->SetInformation(tag, value, sectionName, QString());
    }
    SortByName(section);
}
