#pragma once
// The text object of the canvas: a rectangle that draws a text inside it, with the information
// keywords of the text ("[unit]") replaced by their current values, redrawn when the information
// is refreshed.  A click on the shown text opens a one-line editor laid over it with the raw text;
// Return, a release beside the text or deselection stores what was typed.
//
// The text area is the object rectangle less LabelMargin + PenWidth on every side (64-bit sums);
// the text is clipped to it.  The font is LabelFont scaled by ZoomFactor and sized in pixels for
// the widget's vertical resolution.  Only a label inside the application's tree, and not marked
// as a prototype, has an editor; any other label shows its text and never edits.

#include "Graphics/DragObjects/CDragRectangle.h"


#include <optional>

class CAllInformation;
class CInfoLineEdit;

class CDragLabel : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CDragLabel)

public:
    static constexpr qint32 kLabelTextKey = zv::KeyIdOf("LabelText");
    static constexpr qint32 kLabelColorKey = zv::KeyIdOf("LabelColor");
    static constexpr qint32 kLabelFontKey = zv::KeyIdOf("LabelFont");
    static constexpr qint32 kLabelCenterKey = zv::KeyIdOf("LabelCenter");
    static constexpr qint32 kLabelWordWrapKey = zv::KeyIdOf("LabelWordWrap");
    static constexpr qint32 kLabelMarginKey = zv::KeyIdOf("LabelMargin");

    CDragLabel();
    CDragLabel(const QString& text, const QString& name, const QString& description);
    ~CDragLabel() override;

    // LabelText with its keywords replaced when there is an information object.
    QString GetShownText();
    // The object rectangle less LabelMargin + PenWidth on every side.
    QRectF GetTextArea() const;
    // The font the text is drawn with at the resolution.
    QFont GetDrawnFont(int dpi) const;
    // Bounding rectangle of the text as last drawn, in canvas pixels.
    QRectF GetTextRect() const { return m_textRect; }
    // The in-place editor; null for a label that never edits.
    CInfoLineEdit* GetEditor() const { return m_editor; }
    bool IsEditing() const;
    // Opens the editor over the text (only with an editor).
    void BeginTextEdit();

    void DrawObject(QPainter* painter) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CreateMimeData(QMimeData* mimeData) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Stores the editor's text and hides it, unless it is hidden or its keyword menu is open.
    void EndTextEdit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUpLabel();
    CAllInformation* GetInformation();

    // What the text was drawn from into the cached picture and into the mask: a refresh of the
    // information that leaves the shown text as it was drawn leaves both as they are.
    struct DrawnText
    {
        QString text;
        QRect geometry;
        bool editing = false;
        bool operator==(const DrawnText&) const = default;
    };
    DrawnText CurrentDrawnText(const QString& shown) const;

    CInfoLineEdit* m_editor = nullptr;  // a child widget, deleted with the label
    std::optional<QRect> m_pressedRect;
    QRectF m_textRect;
    std::optional<DrawnText> m_pictureText;
    std::optional<DrawnText> m_maskText;
};
