#pragma once
// The small class pictures of the FCS objects, each drawn once.

#include <QtGui/QPixmap>

enum class FcsIcon { Header, Section, Keyword, KeywordList, ParameterList, Parameter, DataSetList, ThesaurusItem };

QPixmap FcsClassIcon(FcsIcon which);
