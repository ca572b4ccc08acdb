// Painting every shape of a page: a Letter page at 96 dots per inch with 200 objects (patterned
// rectangles and ellipses, labels with an information keyword looked up among 50 sections of 100
// units, arrows, 640 x 480 pictures shown smaller, titled frames), each object's full paint into a
// page image, in interleaved rounds (BenchRounds.h) beside the limit: a plain QPainter loop drawing
// the same shapes with the texts already replaced and the pictures already made.  Both times per
// page, the median ratio ours / plain loop; the aim is 2.

#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CSmartObject.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>
#include <vector>

namespace {

constexpr int kKinds = 5;
constexpr int kPerKind = 40;
constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

class CBenchRoot : public CSmartObject
{
public:
    CBenchRoot() : CSmartObject(QStringLiteral("Root"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet && information) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

void BM_ShapesPaint(benchmark::State& state)
{
    CDumbObject::ResetWellKnownObjects();
    CBenchRoot root;
    root.AttachToTree(&root, nullptr);
    root.information = new CAllInformation(QStringLiteral("All Information"), QString());
    root.AddChild(root.information);
    for (int s = 0; s < 50; ++s)
        for (int u = 0; u < 100; ++u)
            root.information->AddInformation(QStringLiteral("Unit%1_%2").arg(s).arg(u), s * 100 + u,
                                             QStringLiteral("Section%1").arg(s), QString());

    QImage source(640, 480, QImage::Format_RGB32);
    source.fill(QColor(0x5d, 0xad, 0xe2));
    const QPixmap picture = QPixmap::fromImage(source);

    std::vector<CDragWidget*> objects;  // the labels belong to the tree, the others to the list
    std::vector<std::unique_ptr<CDragWidget>> owned;
    std::vector<QRectF> rects;
    for (int i = 0; i < kKinds * kPerKind; ++i) {
        const QRectF r(20 + (i % 10) * 78, 20 + (i / 10) * 50, 70, 42);
        rects.push_back(r);
        std::unique_ptr<CDragWidget> object;
        switch (i % kKinds) {
        case 0: {
            auto shape = std::make_unique<CDragRectangle>(i % 2, QStringLiteral("Shape"), QString());
            shape->SetIntProperty(CDragRectangle::kFillStyleKey, Qt::DiagCrossPattern, CPropertyManager::kSilent);
            object = std::move(shape);
            break;
        }
        case 1: {
            auto label = std::make_unique<CDragLabel>(QStringLiteral("n = [Unit49_99]"), QStringLiteral("Label"), QString());
            object = std::move(label);
            break;
        }
        case 2:
            object = std::make_unique<CDragLine>(CDragLine::kOneHead, QStringLiteral("Arrow"), QString());
            break;
        case 3:
            object = std::make_unique<CDragBitmap>(picture);
            break;
        default: {
            auto frame = std::make_unique<CDragContainer>(QStringLiteral("Frame"), QString());
            frame->SetIntProperty(CDragContainer::kContainerLineWidthKey, 1, CPropertyManager::kSilent);
            object = std::move(frame);
            break;
        }
        }
        if (i % kKinds == 2)
            object->SetObjectPoints({r.topLeft() + QPointF(0, 21), r.topRight() + QPointF(0, 21)});
        else
            object->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        objects.push_back(object.get());
        if (i % kKinds == 1)
            root.AddChild(object.release());
        else
            owned.push_back(std::move(object));
    }

    QImage page(816, 1056, QImage::Format_ARGB32_Premultiplied);
    auto ours = [&] {
        page.fill(Qt::white);
        QPainter painter(&page);
        for (CDragWidget* object : objects)
            object->PaintTo(&painter);
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    };

    // The limit: the same shapes in a plain loop, the texts replaced and the pictures made once.
    const QString text = root.information->InterpretKeywords(QStringLiteral("n = [Unit49_99]"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    QImage plain(816, 1056, QImage::Format_ARGB32_Premultiplied);
    auto reference = [&] {
        plain.fill(Qt::white);
        QPainter p(&plain);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setFont(font);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const QRectF& r = rects[i];
            p.setPen(QPen(Qt::black, 1));
            switch (i % kKinds) {
            case 0:
                p.setBrush(QBrush(QColor(255, 255, 255, 127), Qt::DiagCrossPattern));
                if (i % 2)
                    p.drawEllipse(r.adjusted(0, 0, -1, -1));
                else
                    p.drawRect(r.adjusted(0, 0, -1, -1));
                break;
            case 1:
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.drawText(r.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
                break;
            case 2:
                p.setBrush(Qt::black);
                p.drawPolygon(QPolygonF({r.topRight() + QPointF(0, 21), r.topRight() + QPointF(-16, 29),
                                         r.topRight() + QPointF(-16, 13)}));
                p.drawPolygon(QPolygonF({r.topLeft() + QPointF(0, 19), r.topLeft() + QPointF(54, 19),
                                         r.topLeft() + QPointF(54, 23), r.topLeft() + QPointF(0, 23)}));
                break;
            case 3:
                p.drawPixmap(r.toRect(), picture);
                break;
            default:
                p.setBrush(Qt::white);
                p.drawRect(r);
                break;
            }
        }
        p.end();
        benchmark::DoNotOptimize(plain.constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    objects.clear();
    owned.clear();
    root.RemoveChildren(false);
    CDumbObject::ResetWellKnownObjects();
}

}  // namespace

BENCHMARK(BM_ShapesPaint)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
