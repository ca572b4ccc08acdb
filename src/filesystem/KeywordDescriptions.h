#pragma once
// One-line descriptions of keyword names for keyword tables and information lists: the FCS
// meaning of the standard keywords the system uses, a few instrument and program keywords, and
// "Unknown" for every other name.  Per-parameter names are matched by their pattern ($P12N as
// $PnN, P3DISPLAY as PnDISPLAY, Q2S as QnS); the comparison is case-sensitive, since keyword
// lists hold their names in upper case.  The recognition object's GetKeywordDescription
// (CDictionaryKeywords) is this function.

#include <QtCore/QString>

QString GetKeywordDescription(const QString& name);
// The pattern a name is compared under: the run of decimal digits that starts at its third
// character (names beginning with "$") or at its second character (other names) becomes "n".
QString KeywordDescriptionPattern(const QString& name);
