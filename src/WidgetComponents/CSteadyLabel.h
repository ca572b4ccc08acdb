#pragma once
// A one-line label whose text changes often (a "File 3 of 100" counter, the current file's name, an
// event count) without asking its window for a new layout at every change.
//
// A plain QLabel asks its parent's layout, and through it the whole window's, to be redone at every
// new text, even when the text is as wide as the last one.  This label keeps a fixed size instead:
// the width its text needs, with every decimal digit counted as the font's widest digit and rounded
// up to the label's width step, never below its floor width.  A new text of the same width class
// only repaints; a text of another class fixes the new size, and only that change asks for a new
// layout.  So a counter stepping from 1 to 100 asks twice (at 10 and at 100), and a text is never
// cut: the reserve is never narrower than what the text needs.  A change of font, style or
// contents margins (a frame) reserves again; after setMargin, setIndent or setAlignment the next
// text does.
//
// A held label does not narrow: a text of a narrower class is shown in the size it has, a wider one
// widens it as ever, and freeing the label fits it to its text again.  A status label held while
// the application works through file after file asks for a layout only when a name wider than
// every one before it comes, not at every change between a short and a long one.
//
// Only plain, one-line texts are reserved for.  Rich text and word wrap measure as a QLabel does
// and the label goes back to a free size.  Set the text through SetSteadyText: QLabel::setText is
// not virtual and bypasses the reserve.  GUI thread only.

#include <QtWidgets/QLabel>

#include <vector>

class QFontMetrics;

namespace zv::steadylabel {

// The text with every decimal digit '0'..'9' replaced by widestDigit; other characters kept.
QString WidthClassText(const QString& text, QChar widestDigit);
// width rounded up to a whole number of steps (step < 2: width itself); a width <= 0 stays 0.
int StepUp(int width, int step);
// The digit of the font with the largest advance (the first of equals).
QChar WidestDigit(const QFontMetrics& metrics);

}  // namespace zv::steadylabel

class CSteadyLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CSteadyLabel(QWidget* parent = nullptr, int widthStep = 1, int floorWidth = 0);

    // Shows text; fixes a new size only when its width class differs from the last one's.
    // True when the size changed.
    bool SetSteadyText(const QString& text);
    void SetWidthStep(int step);
    void SetFloorWidth(int width);
    int GetWidthStep() const { return m_widthStep; }
    int GetFloorWidth() const { return m_floorWidth; }
    // Holds the label at least as wide as it is (see above); freeing it fits it to its text.  True
    // when the size changed.
    bool SetHeld(bool held);
    bool IsHeld() const { return m_held; }

    // The size reserved for text in the label's font, margins and alignment; invalid for a text
    // that is not reserved for (rich text, word wrap).
    QSize ReserveFor(const QString& text) const;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Fixes the size the current text needs; true when it changed.
    bool Reserve();
    // Forgets the last measure (a new font, style, margins, step or floor).
    void Forget();

    int m_widthStep = 1;
    int m_floorWidth = 0;
    bool m_reserving = false;
    bool m_held = false;
    // The last few measures, the latest first: each class text with its size, all in the settings
    // noted, so that a text of a class measured lately is not measured again (a batch's files
    // take turns with a few names).
    struct Measure
    {
        QString widthClass;
        QSize size;
    };
    static constexpr std::size_t kKeptMeasures = 4;
    mutable QChar m_widestDigit;
    mutable std::vector<Measure> m_measures;
    mutable int m_measuredMargin = 0;
    mutable int m_measuredIndent = 0;
    mutable int m_measuredAlignment = 0;
};
