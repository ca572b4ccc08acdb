#include "SmartSystem/CScramble.h"

#include <array>

namespace {

// The alphabet and, for every Latin-1 code, its place in it (-1 outside); made once, on first
// use, and thread-safe by the rules of function statics.
struct ScrambleTables
{
    QString alphabet;
    std::array<int, 256> position{};

    ScrambleTables()
        : alphabet(QStringLiteral("z5rhYwgoHnD1aKxOe2kLP834p90Us- XIfSEcZvqVlBWbNjd@utQTF76AMGCy.mR_Ji"))
    {
        position.fill(-1);
        for (qsizetype i = 0; i < alphabet.size(); ++i)
            position[size_t(alphabet.at(i).unicode())] = int(i);
    }
};

const ScrambleTables& tables()
{
    static const ScrambleTables scrambleTables;
    return scrambleTables;
}

QString Rotate(QString text, int shift)
{
    const ScrambleTables& t = tables();
    const int size = int(t.alphabet.size());
    for (QChar& c : text) {
        // Characters beyond Latin-1 are not in the alphabet and pass unchanged.
        if (c.unicode() > 255)
            continue;
        const int at = t.position[c.unicode()];
        if (at < 0)
            continue;
        c = t.alphabet.at((at + shift + size) % size);
    }
    return text;
}

}  // namespace

QString CScramble::Scramble(QString text)
{
    return Rotate(std::move(text), kShift);
}

QString CScramble::Unscramble(QString text)
{
    return Rotate(std::move(text), -kShift);
}

QString CScramble::Alphabet()
{
    return tables().alphabet;
}
