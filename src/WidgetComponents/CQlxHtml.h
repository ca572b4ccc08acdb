#pragma once
// A label that behaves like a hyperlink.
//
// The label draws its text in the link colour, underlines it while the mouse is over it, and on a
// click opens its URL (through Utilities/CDesktopLinks.h) or, when it has none, emits LinkClicked.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

class CQlxHtml : public QLabel
{
    Q_OBJECT
public:
    explicit CQlxHtml(const QString& text = QString(), const QString& url = QString(), QWidget* parent = nullptr);
    CQlxHtml(const QPixmap& pixmap, const QString& url, QWidget* parent = nullptr);

    const QString& Url() const { return m_url; }
    const QColor& LinkColor() const { return m_linkColor; }

signals:
    void LinkClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetUnderline(bool underline);

    QString m_url;
    QColor m_linkColor;
    bool m_pressed = false;
};
