#pragma once
// Nesting depth of the equation compilers.  Each compiler is a recursive descent, so a text of many
// thousands of "(" or "!" would exhaust the stack; every level of parentheses, negation or function
// call is counted by an EquationNesting for as long as it is being read, and the compiler refuses the
// text with its own "nested too deeply" error at the token that passes kMaxEquationNesting.  The
// operand at the bottom of the deepest nesting is one call further down, which is harmless.

namespace zv {

inline constexpr int kMaxEquationNesting = 256;

class EquationNesting
{
public:
    explicit EquationNesting(int& depth) : m_depth(depth) { ++m_depth; }
    ~EquationNesting() { --m_depth; }
    EquationNesting(const EquationNesting&) = delete;
    EquationNesting& operator=(const EquationNesting&) = delete;

    // True when this level lies beyond the limit.
    bool TooDeep() const { return m_depth > kMaxEquationNesting; }

private:
    int& m_depth;
};

}  // namespace zv
