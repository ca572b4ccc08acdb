#pragma once
// A cell type's page as its objects see it: a model document with cell types under the test
// application and a canvas that is the cell type's child, so that objects on it reach the cell
// type with the cell-type request and the model with the model request.  The main window the
// objects ask for is a plain widget whose developMode property a test may switch.

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace pagetest {

inline constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

struct PageFixture
{
    analysistest::AnalysisFixture model{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    QWidget window;
    CZV_CellType* other = nullptr;
    CZV_CellType* cellType = nullptr;
    CCanvasWidget* canvas = nullptr;

    explicit PageFixture(bool developMode = false)
    {
        window.setProperty("developMode", developMode);
        model.tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(&window));
        other = model.AddCellType(QStringLiteral("Lymphocytes"), 0);
        cellType = model.AddCellType(QStringLiteral("Blasts"), 0);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blast cells"), CPropertyManager::kSilent);
        for (const char* name : {"FL1", "FL2", "FL3"})
            analysistest::AnalysisFixture::AddProfile(cellType, QString::fromLatin1(name), 4,
                                                      {{20, 0}, {60, 50}, {80, 100}});
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        cellType->AddChild(canvas);
        canvas->resize(900, 700);
        canvas->show();
        QCoreApplication::processEvents();
    }

    template <class T>
    T* Add(T* object, const QRectF& rect)
    {
        object->SetObjectPoints(CGraphUtils::RectToPoints(rect));
        canvas->AddDragWidget(object, false);
        return object;
    }

};

}  // namespace pagetest
