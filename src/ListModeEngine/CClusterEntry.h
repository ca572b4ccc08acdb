#pragma once
// One distinct colour-event identifier met in a pass: its event count, its share of the pass's
// events (set when the pass ends), the colour of its first coloured event and the identifier.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CClusterEntry
{
public:
    double count = 0;
    double percent = 0;
    quint32 color = 0;
    QString name;
    quint64 identifier = 0;
};
