#pragma once
// Filling in the descriptors of a class's property keys, which a class does once per run at its
// first construction: the captions and prompts of its keys from a table of translation sources,
// and the keys whose changes are reported to the object itself.

#include <QtCore/QtGlobal>

#include <initializer_list>
#include <span>

namespace zv {

// One key's texts, marked for translation in the class's context (QT_TRANSLATE_NOOP).
struct KeyCaption
{
    qint32 key;
    const char* caption;
    const char* prompt;
    bool notifies = false;  // changes of the key reach the object's OnPropertyChanged
};

// Gives every registered key of the table its caption and prompt, translated in the context, and
// marks the keys whose entry asks for it.  Keys that are not registered are passed over.
void ApplyKeyCaptions(const char* context, std::span<const KeyCaption> captions);

// Marks the registered keys as keys whose changes are reported to the object itself.
void MarkKeysNotifying(std::initializer_list<qint32> keys);

}  // namespace zv

// The first construction of a class: a function-local static of the class's set-up runs the
// descriptor set-up once.  The flag drops before the set-up runs, so that an object the set-up
// makes of the same class does not run it again.
class CFirstConstruction
{
public:
    template <class SetUp>
    void Run(SetUp&& setUp)
    {
        if (!m_pending)
            return;
        m_pending = false;
        setUp();
    }

private:
    bool m_pending = true;
};
