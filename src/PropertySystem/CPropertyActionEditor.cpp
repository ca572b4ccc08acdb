#include "PropertySystem/CPropertyActionEditor.h"

#include "PropertySystem/CPropertyEditorFactory.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

namespace {

[[maybe_unused]] const bool registered = (CPropertyEditorFactory::SetActionCreator(
                                              [](const QString& text, bool callHandlers) -> CPropertyCreateEditor* {
                                                  auto* editor = new CPropertyActionEditor(text);
                                                  editor->m_bCallHandlers = callHandlers;
                                                  return editor;
                                              }),
                                          true);

}  // namespace

CPropertyActionEditor::CPropertyActionEditor(const QString& text) : buttonText(text) {}

CPropertyActionEditor::CPropertyActionEditor(qint32 propertyId)
{
    if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId))
        buttonText = descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
}

QWidget* CPropertyActionEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                             CSmartTableItem* /*cell*/)
{
    auto* button = new QPushButton(buttonText, parent);
    if (m_bCallHandlers) {
        // The button lives only while its cell is being edited, inside a table that shows the
        // object, so the object outlives it.
        auto* target = dynamic_cast<CActionManager*>(object);
        QObject::connect(button, &QPushButton::clicked, button, [target, propertyId] {
            if (!target)
                return;
            target->ActionButtonClicked(target->GetStringProperty(propertyId));
            target->OnActionProperty(propertyId);
        });
    }
    return button;
}

QVariant CPropertyActionEditor::GetEditorValue(QWidget*, qint32, CPropertyManager*)
{
    return {};
}

QSize CPropertyActionEditor::SizeHint(CSmartTableItem*, CPropertyManager*, QWidget* table, qint32,
                                      const QStyleOptionViewItem&)
{
    if (!table)
        return {-1, -1};
    const QStyle* style = table->style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table)
                      + 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, table)
                      + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, table);
    return {frame + extraWidth, table->fontMetrics().height() + frame + extraHeight};
}
