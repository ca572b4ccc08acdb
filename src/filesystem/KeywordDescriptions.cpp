#include "filesystem/KeywordDescriptions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

namespace {

struct DescriptionRow
{
    const char* key;
    const char* description;
};

// The texts are shown as they stand here (two have a blank before "[REQUIRED]", most none).
const DescriptionRow kDescriptions[] = {
    {"$ABRT", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Number of events lost due to data acquisition electronic coincidence effects.")},
    {"$BEGINANALYSIS", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte offset from beginning of the data set to the beginning of the optional ANALYSIS segment.[REQUIRED]")},
    {"$BEGINDATA", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte offset from beginning of the data set to the beginning of the DATA segment. If the DATA segment is completely contained within the first 99,999,999 bytes of the data set, this value duplicates the offset contained in the HEADER segment.[REQUIRED]")},
    {"$BEGINSTEXT", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte-offset to the beginning of a supplemental TEXT segment.[REQUIRED]")},
    {"$BYTEORD", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the byte order from numerically least significant[1] to numerically most significant[4] of a 32-bit word in the data acquisition computer.[REQUIRED]")},
    {"$DATATYPE", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Describes the type of data written in the DATA segment of the data set. The four allowed values are 'I', 'F', 'D', or 'A'. [REQUIRED]")},
    {"$DATE", QT_TRANSLATE_NOOP("CDictionaryKeywords", "The sample acquisition date of the FCS file.")},
    {"$ENDANALYSIS", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte-offset to the end of the ANALYSIS segment.[REQUIRED]")},
    {"$ENDDATA", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte-offset to the end of the DATA segment.[REQUIRED]")},
    {"$ENDSTEXT", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte-offset to the end of a supplemental TEXT segment.[REQUIRED]")},
    {"$FIL", QT_TRANSLATE_NOOP("CDictionaryKeywords", "The original file name of the FCS file.")},
    {"$MODE", QT_TRANSLATE_NOOP("CDictionaryKeywords", "For versions 3.1 and earlier, specifies the mode in which the data were acquired. Allowed values are 'C', 'L', or 'U'. [REQUIRED]")},
    {"$NEXTDATA", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Byte offset to next data set in the file.[REQUIRED]")},
    {"$PAR", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the number of parameters in the DATA segment.[REQUIRED]")},
    {"$PnR", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the maximum range of parameter n.[REQUIRED]")},
    {"$PnB", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the number of bits allocated for storage of parameter n.[REQUIRED]")},
    {"$PnE", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies whether linear or logarithmic amplifiers were used for parameter number n. First argument=log decades, second is minimum linear value.[REQUIRED]")},
    {"$PnCALIBRATION", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the quantitation slope and units of parameter n.")},
    {"$PnG", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the gain for parameter n.")},
    {"$PnN", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the short name of parameter n.")},
    {"$PnS", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the long name of parameter n.")},
    {"$PnV", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the voltage bias for parameter n.")},
    {"$QnS", QT_TRANSLATE_NOOP("CDictionaryKeywords", "BDIS keyword, specifies the slope of quantitation linear transformation.")},
    {"$QnI", QT_TRANSLATE_NOOP("CDictionaryKeywords", "BDIS keyword, specifies the intercept of quantitation linear transformation.")},
    {"$QnU", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the quantitation unit.")},
    {"QnS", QT_TRANSLATE_NOOP("CDictionaryKeywords", "QLX keyword, specifies the slope of quantitation linear transformation.")},
    {"QnI", QT_TRANSLATE_NOOP("CDictionaryKeywords", "QLX keyword, specifies the intercept of quantitation linear transformation.")},
    {"QnU", QT_TRANSLATE_NOOP("CDictionaryKeywords", "QLX keyword, Specifies the quantitation unit.")},
    {"$SRC", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Source of file, may contain an accession number.")},
    {"$TOT", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Total number of events in file.")},
    {"PnDISPLAY", QT_TRANSLATE_NOOP("CDictionaryKeywords", "BDIS keyword, lin=display parameter as linear, log=display as log.")},
    {"SPILL", QT_TRANSLATE_NOOP("CDictionaryKeywords", "BDIS keyword, specifies color crossover matrix.")},
    {"$PnD", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the preferred display for parameter n.")},
    {"$SPILLOVER", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies color crossover matrix.")},
    {"$TIMESTEP", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the increment of time between each value of the TIME parameter.")},
    {"$CYT", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the type of cytometer used to collect the data.")},
    {"$SYS", QT_TRANSLATE_NOOP("CDictionaryKeywords", "Specifies the system used to collect the data.")},
};

const QHash<QString, const char*>& DescriptionIndex()
{
    static const QHash<QString, const char*> index = [] {
        QHash<QString, const char*> built;
        for (const DescriptionRow& row : kDescriptions) {
            const QString key = QString::fromLatin1(row.key);
            if (!built.contains(key))
                built.insert(key, row.description);
        }
        return built;
    }();
    return index;
}

QString ReplaceDigitRun(const QString& name, qsizetype from)
{
    qsizetype to = from;
    while (to < name.size() && name.at(to).isDigit())
        ++to;
    return name.left(from) + QLatin1Char('n') + name.mid(to);
}

}  // namespace

QString KeywordDescriptionPattern(const QString& name)
{
    if (name.startsWith(QLatin1Char('$')) && name.size() > 2 && name.at(2).isDigit())
        return ReplaceDigitRun(name, 2);
    if (name.size() > 1 && name.at(1).isDigit())
        return ReplaceDigitRun(name, 1);
    return name;
}

QString GetKeywordDescription(const QString& name)
{
    const auto found = DescriptionIndex().constFind(KeywordDescriptionPattern(name));
    if (found == DescriptionIndex().constEnd())
        return QCoreApplication::translate("CDictionaryKeywords", "Unknown");
    return QCoreApplication::translate("CDictionaryKeywords", found.value());
}
