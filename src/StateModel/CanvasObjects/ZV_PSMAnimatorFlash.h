#pragma once
// The blue flash of a teaching-animation ball: a label that fills its whole rectangle with the
// brush of its background role and draws nothing else.  It fills in its own paint event instead
// of asking Qt to fill its background, so Qt does not count it opaque: a flash left standing on
// the page then cuts no hole into the region every other child of the page is painted with (with
// a hundred flashes standing, clipping every child against that region cost more than painting
// them).  What is painted is the same either way: the brush is solid, so whatever lies under the
// flash is covered.

#include <QtWidgets/QLabel>

class CZV_PSMAnimatorFlash : public QLabel
{
public:
    explicit CZV_PSMAnimatorFlash(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
