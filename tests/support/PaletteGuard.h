#pragma once
// Palettes for tests of widgets that style themselves from the application palette.

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

// Puts a palette in place for a test's lifetime.
class PaletteGuard
{
public:
    explicit PaletteGuard(const QPalette& palette) : m_saved(QApplication::palette()) { QApplication::setPalette(palette); }
    ~PaletteGuard() { QApplication::setPalette(m_saved); }
    PaletteGuard(const PaletteGuard&) = delete;
    PaletteGuard& operator=(const PaletteGuard&) = delete;

private:
    QPalette m_saved;
};

// The application palette with the active window and window-text colours and the inactive
// window-text colour replaced.
inline QPalette PaletteWith(QColor window, QColor text, QColor inactiveText)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Active, QPalette::Window, window);
    palette.setColor(QPalette::Active, QPalette::WindowText, text);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, inactiveText);
    return palette;
}
