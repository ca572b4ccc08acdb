// Keyword descriptions: per-parameter patterns and the exact texts.

#include "filesystem/KeywordDescriptions.h"

#include <gtest/gtest.h>

namespace {

const char* const kShortName = "Specifies the short name of parameter n.";

TEST(KeywordDescriptions, PatternsOfNames)
{
    const struct
    {
        const char* name;
        const char* pattern;
    } cases[] = {
        {"$P1N", "$PnN"},   {"$P12N", "$PnN"},         {"P3DISPLAY", "PnDISPLAY"}, {"Q2S", "QnS"},
        {"$Q5U", "$QnU"},   {"$P1GAIN", "$PnGAIN"},    {"$PAR", "$PAR"},           {"$P", "$P"},
        {"P", "P"},         {"$1X", "$nX"},            {"A1B2", "AnB2"},           {"$P12N3", "$PnN3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordDescriptionPattern(QString::fromLatin1(c.name)), QString::fromLatin1(c.pattern)) << c.name;
    // Any Unicode decimal digit counts (here Arabic-Indic digits).
    EXPECT_EQ(KeywordDescriptionPattern(QString::fromUtf8("$P\u0661\u0662N")), QStringLiteral("$PnN"));
}

TEST(KeywordDescriptions, Texts)
{
    const struct
    {
        const char* name;
        const char* description;
    } cases[] = {
        {"$P1N", kShortName},
        {"$P12N", kShortName},
        {"$P1S", "Specifies the long name of parameter n."},
        {"$p1n", "Unknown"},
        {"Q5U", "QLX keyword, Specifies the quantitation unit."},
        {"$Q5U", "Specifies the quantitation unit."},
        {"$Q2S", "BDIS keyword, specifies the slope of quantitation linear transformation."},
        {"P7DISPLAY", "BDIS keyword, lin=display parameter as linear, log=display as log."},
        {"SPILL", "BDIS keyword, specifies color crossover matrix."},
        {"$SPILLOVER", "Specifies color crossover matrix."},
        {"$P", "Unknown"},
        {"P", "Unknown"},
        {"$PAR", "Specifies the number of parameters in the DATA segment.[REQUIRED]"},
        {"$P1GAIN", "Unknown"},
        {"$DATATYPE",
         "Describes the type of data written in the DATA segment of the data set. The four allowed values are 'I', "
         "'F', 'D', or 'A'. [REQUIRED]"},
        {"$MODE",
         "For versions 3.1 and earlier, specifies the mode in which the data were acquired. Allowed values are 'C', "
         "'L', or 'U'. [REQUIRED]"},
        {"$P3E",
         "Specifies whether linear or logarithmic amplifiers were used for parameter number n. First argument=log "
         "decades, second is minimum linear value.[REQUIRED]"},
        {"$TIMESTEP", "Specifies the increment of time between each value of the TIME parameter."},
        {"$SYS", "Specifies the system used to collect the data."},
        {"CREATOR", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetKeywordDescription(QString::fromLatin1(c.name)), QString::fromLatin1(c.description)) << c.name;
}

}  // namespace
