#pragma once
// Splitting a mass-cytometry channel name such as "Y89Di" into its element symbol and its mass
// number.  The name is read character by character: the letters before the first digit are the
// element, the digits from there up to the next letter are the mass; other characters are
// skipped.  The background channel ("BCKG...", any case) has no isotope, and a name whose only
// digit is its last character has no mass.  A plain function, free of objects and widgets.

#include <QtCore/QString>

struct MassChannelParts
{
    QString element;      // letters before the first digit; empty for the background channel
    QString mass;         // the digits that follow
    QString massElement;  // mass followed by element ("89Y"); empty when mass is empty
};

// "Y89Di" gives Y, 89, 89Y; "BCKG190Di" and "" give three empty texts; "Time" gives Time and no
// mass; "89Y" gives no element, 89 and 89.
MassChannelParts SplitMassChannelName(const QString& name);

// The same, into three outputs that are cleared first.
void SplitMassChannelName(const QString& name, QString& element, QString& mass, QString& massElement);
