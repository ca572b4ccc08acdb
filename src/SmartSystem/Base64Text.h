#pragma once
// Base64 text of byte arrays (standard alphabet, "=" as fill character), as byte-array property
// values are written and shown.  The writer breaks lines after every 57 input bytes; the reader
// skips everything that is not part of the alphabet.

#include <QtCore/QByteArray>
#include <QtCore/QString>

// A carriage return and a line feed follow the four characters of each group whose first byte
// lies at a positive multiple of 57.
QString EncodeBase64Text(const QByteArray& bytes);
// Keeps only the alphabet and "=", then decodes groups of four; missing characters of a short last
// group count as "A", and "=" in the third or fourth place ends a group early.
QByteArray DecodeBase64Text(const QString& text);
