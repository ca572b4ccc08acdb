#pragma once
// Reversible scrambling of password values in archives.
//
// A fixed substitution without key: every character of the scramble alphabet is replaced by the
// one a fixed number of places further on (round the end), every other character passes as it
// is.  It keeps a password from being readable at a glance in a document file and nothing more;
// it is no protection, and anyone with the program or this file can reverse it.  It is kept so
// that the stored form of password values stays the same from file to file.

#include <QtCore/QString>

class CScramble
{
public:
    static QString Scramble(QString text);
    static QString Unscramble(QString text);
    // The 67 characters that are rotated.
    static QString Alphabet();
    // How many places a character moves.
    static constexpr int kShift = 23;
};
