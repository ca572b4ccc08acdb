#pragma once
// The pages of a canvas ("AllCanvasPages"), one CCanvasPage each, in page order: a page's position
// here is its page index.  The children editor of this list is the page-reorder dialog.

#include "SmartSystem/CSmartObject.h"

class QWidget;

class CAllCanvasPages : public CSmartObject
{
    ZV_CLASS(CAllCanvasPages)
    Q_DECLARE_TR_FUNCTIONS(CAllCanvasPages)

public:
    // Stem of the default page names: page i is called the stem followed directly by i.
    static constexpr qint32 kPageNameBaseKey = zv::KeyIdOf("PageNameBase");
    // Buttons of the reorder editor besides OK: Up/Down and Help.
    static constexpr quint32 kReorderButtons = 0x10 | 0x80;

    CAllCanvasPages();
    CAllCanvasPages(const QString& name, QWidget* canvas, const QString& description);

    QWidget* GetCanvasWidget() const { return m_canvas; }

    // The reorder editor: Up/Down and Help only, titled "Reorder Pages"; its list shows each
    // page's UserName.
    void SetupEditor(CEditSmart* editor) override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    QWidget* m_canvas = nullptr;
};
