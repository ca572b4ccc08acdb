#pragma once
// A dynamic cast that remembers its answer for the last few dynamic types it saw: walking a list
// of children whose classes repeat (the columns of a group, nearly always of one class; the
// groups of an engine, walked at every pass) asks the type system once per class rather than once
// per child.  The answer for one dynamic type never changes (From is a single non-virtual base of
// To in one tree of classes), so it holds for every object of that type; a type the memo does not
// hold is cast anew and takes the place of the oldest.  One thread at a time.

#include <array>
#include <cstddef>
#include <typeinfo>

namespace zv::lm {

template <class To, std::size_t Types = 16>
class CastMemo
{
public:
    template <class From>
    To* operator()(From* object)
    {
        if (!object)
            return nullptr;
        const std::type_info* type = &typeid(*object);
        for (std::size_t i = 0; i < m_used; ++i) {
            if (m_entries[i].type == type)
                return m_entries[i].isTo ? static_cast<To*>(object) : nullptr;
        }
        To* cast = dynamic_cast<To*>(object);
        Entry& entry = m_entries[m_used < Types ? m_used++ : m_next++ % Types];
        entry.type = type;
        entry.isTo = cast != nullptr;
        return cast;
    }

private:
    struct Entry
    {
        const std::type_info* type = nullptr;
        bool isTo = false;
    };
    std::array<Entry, Types> m_entries{};
    std::size_t m_used = 0;
    std::size_t m_next = 0;
};

}  // namespace zv::lm
