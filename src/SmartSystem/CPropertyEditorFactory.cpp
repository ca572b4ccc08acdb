#include "SmartSystem/CPropertyEditorFactory.h"

#include "SmartSystem/CPropertyChoices.h"

#include <QtCore/QHash>

namespace {

// Created on first use so that creators may be entered from any source file before main.
QHash<qint32, CPropertyEditorFactory::Creator>& creators()
{
    static QHash<qint32, CPropertyEditorFactory::Creator> table;
    return table;
}

QHash<qint32, CPropertyEditorFactory::Creator>& kindCreators()
{
    static QHash<qint32, CPropertyEditorFactory::Creator> table;
    return table;
}

CPropertyEditorFactory::ActionCreator& actionCreator()
{
    static CPropertyEditorFactory::ActionCreator creator = nullptr;
    return creator;
}

CPropertyEditorFactory::ChoiceCreator& choiceCreator()
{
    static CPropertyEditorFactory::ChoiceCreator creator = nullptr;
    return creator;
}

CPropertyEditorFactory::SliderCreator& sliderCreator()
{
    static CPropertyEditorFactory::SliderCreator creator = nullptr;
    return creator;
}

}  // namespace

CPropertyEditorFactory::Creator CPropertyEditorFactory::SetCreator(qint32 typeCode, Creator creator)
{
    auto& table = creators();
    const Creator previous = table.value(typeCode, nullptr);
    if (creator)
        table.insert(typeCode, creator);
    else
        table.remove(typeCode);
    return previous;
}

CPropertyEditorFactory::Creator CPropertyEditorFactory::FindCreator(qint32 typeCode)
{
    return creators().value(typeCode, nullptr);
}

CPropertyCreateEditor* CPropertyEditorFactory::Create(qint32 typeCode)
{
    const Creator creator = FindCreator(typeCode);
    return creator ? creator() : nullptr;
}

CPropertyEditorFactory::Creator CPropertyEditorFactory::SetKindCreator(qint32 kind, Creator creator)
{
    auto& table = kindCreators();
    const Creator previous = table.value(kind, nullptr);
    if (creator)
        table.insert(kind, creator);
    else
        table.remove(kind);
    return previous;
}

CPropertyCreateEditor* CPropertyEditorFactory::CreateKindEditor(qint32 kind)
{
    const Creator creator = kindCreators().value(kind, nullptr);
    return creator ? creator() : nullptr;
}

CPropertyEditorFactory::ActionCreator CPropertyEditorFactory::SetActionCreator(ActionCreator creator)
{
    const ActionCreator previous = actionCreator();
    actionCreator() = creator;
    return previous;
}

CPropertyCreateEditor* CPropertyEditorFactory::CreateActionEditor(const QString& buttonText, bool callHandlers,
                                                                  int extraWidth)
{
    const ActionCreator creator = actionCreator();
    return creator ? creator(buttonText, callHandlers, extraWidth) : nullptr;
}

CPropertyEditorFactory::ChoiceCreator CPropertyEditorFactory::SetChoiceCreator(ChoiceCreator creator)
{
    const ChoiceCreator previous = choiceCreator();
    choiceCreator() = creator;
    return previous;
}

CPropertyChoices* CPropertyEditorFactory::CreateChoiceEditor(const QStringList& texts, bool editable, bool valueMode)
{
    const ChoiceCreator creator = choiceCreator();
    CPropertyChoices* made = creator ? creator(texts, editable, valueMode) : nullptr;
    return made ? made : new CPropertyChoices(texts, editable, valueMode);
}

CPropertyEditorFactory::SliderCreator CPropertyEditorFactory::SetSliderCreator(SliderCreator creator)
{
    const SliderCreator previous = sliderCreator();
    sliderCreator() = creator;
    return previous;
}

CPropertyCreateEditor* CPropertyEditorFactory::CreateSliderEditor(int positionCount, int widthFactor)
{
    const SliderCreator creator = sliderCreator();
    return creator ? creator(positionCount, widthFactor) : nullptr;
}
