// The file manager's conversion of a text file into a new FCS file, for reads that find no FCS
// file where the user pointed.
//
// TextConversionType chooses the road: 0 never converts, 1 asks the user each time (through the
// prompt service), 2 reads channel counts for a one-parameter histogram (NumberOfLinesToSkip,
// SkipFirstNumber), 3 reads a delimited table of list-mode events (DefaultRangeForTextConversion).
// The new file goes beside the text file under its name followed by ".fcs", or by the first of
// 1, 2, 3 ... that gives a free name, then ".fcs"; existing files are never replaced.  The new
// file is checked by reading its HEADER back, after which the manager holds no file.
#include "filesystem/CFCSFileManager.h"

#include "Utilities/CPromptService.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileConverter.h"
#include "filesystem/FcsDataSetAccess.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

enum ConversionType : qint32 { DontConvert = 0, AskUser = 1, Histogram = 2, ListMode = 3 };

// The first name of name + ".fcs", name + "1.fcs", name + "2.fcs" ... that no file holds.
QString FreeTargetName(const QString& name)
{
    QString target = name + QStringLiteral(".fcs");
    for (qint64 counter = 1; QFileInfo::exists(target); ++counter)
        target = name + QString::number(counter) + QStringLiteral(".fcs");
    return target;
}

}  // namespace

bool CFCSFileManager::ConvertTextFile(const QString& name, QString* newName)
{
    if (newName)
        newName->clear();
    qint32 type = GetIntProperty(kTextConversionTypeKey);
    if (type == AskUser) {
        CPromptService::ButtonChoice choice;
        choice.message.title = tr("Convert to FCS");
        choice.message.text = tr("The file %1 is not a valid FCS file.  Should the file be converted to an FCS "
                                 "histogram, list mode file or not converted?")
                                  .arg(name);
        choice.message.icon = CPromptService::Icon::Question;
        choice.message.parent = GetMainWindow();
        choice.buttons = {{tr("Histogram"), CPromptService::AcceptRole},
                          {tr("List Mode"), CPromptService::AcceptRole},
                          {tr("Don't Convert"), CPromptService::RejectRole}};
        const int pressed = CPromptService::Instance().ChooseButton(choice);
        type = pressed == 0 ? Histogram : pressed == 1 ? ListMode : DontConvert;
    }

    CFCSFileConverter converter(this);
    bool read = false;
    if (type == Histogram)
        read = converter.ReadHistogram(name, GetIntProperty(kNumberOfLinesToSkipKey),
                                       GetBoolProperty(kSkipFirstNumberKey));
    else if (type == ListMode)
        read = converter.Convert(name, GetIntProperty(kDefaultRangeForTextConversionKey));
    if (!read)
        return false;

    const QString target = FreeTargetName(name);
    if (!converter.BuildDataSet(target))
        return false;

    // The new file must read as an FCS file: it is read for information, which leaves the
    // manager holding no device.
    CloseFile();
    if (!ReadFile(target, true, false))
        return false;
    SetStringProperty(kFileNameKey, target, kNotifyWhenKeyNotifies);
    if (newName)
        *newName = target;
    return true;
}
