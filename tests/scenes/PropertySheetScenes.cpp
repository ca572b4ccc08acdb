// The property sheet of an object that has one property of every type code, heading rows of each
// colour kind, locked, disabled and hidden items and the description column; the same sheet with
// editors open; and the full text editor.

#include "SceneRegistry.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CEditTextDlg.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QRect>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

struct SceneKey
{
    const char* name;
    qint32 typeCode;
    QVariant value;
    const char* caption;
};

// One key of every type code, with a value a user would see.
const std::vector<SceneKey>& SceneKeys()
{
    static const std::vector<SceneKey> keys = {
        {"SceneSampleName", PropertyType::Text, QStringLiteral("Marrow B-cell panel"), "Sample name"},
        {"SceneEventLimit", PropertyType::Integer, 250000, "Event limit"},
        {"SceneShowGates", PropertyType::Switch, true, "Show gates"},
        {"SceneNoValue", PropertyType::NoValue, QVariant(), "Separator"},
        {"SceneParameterMask", PropertyType::UnsignedInteger, 4095u, "Parameter mask"},
        {"SceneThreshold", PropertyType::Real, 12.5, "Threshold"},
        {"ScenePlotArea", PropertyType::Rectangle, QRect(10, 20, 300, 200), "Plot area"},
        {"SceneOrigin", PropertyType::Point, QPoint(4, 8), "Origin"},
        {"SceneRegion", PropertyType::RealRectangle, QRectF(0.5, 0.5, 2.0, 1.5), "Region"},
        {"SceneCentre", PropertyType::RealPoint, QPointF(1.25, 3.5), "Centre"},
        {"SceneGateColor", PropertyType::Colour, 0xFF2E8B57u, "Gate colour"},
        {"SceneDataFile", PropertyType::FilePath, QStringLiteral("C:/Data/Run1/sample.fcs"), "Data file"},
        {"SceneLabelFont", PropertyType::Font, QFont(QStringLiteral("Liberation Sans"), 10), "Label font"},
        {"SceneGateLine", PropertyType::LineStyle, 2, "Gate line"},
        {"SceneGateFill", PropertyType::FillStyle, 6, "Gate fill"},
        {"ScenePassword", PropertyType::Password, QStringLiteral("abcd"), "Server password"},
        {"SceneAnyValue", PropertyType::AnyValue, QStringLiteral("free text"), "Note"},
        {"SceneTransform", PropertyType::Choice, 1, "Transform"},
        {"SceneMarkerSize", PropertyType::RealSize, QSizeF(6.0, 6.0), "Marker size"},
        {"SceneThumbnail", PropertyType::ByteArray, QByteArray("FCS3.1"), "Thumbnail"},
        {"SceneHelpPage", PropertyType::WebAddress, QStringLiteral("https://example.org/help/gates"), "Help page"},
        {"SceneTotalEvents", PropertyType::Integer64, qint64(12345678901), "Total events"},
        {"SceneChecksum", PropertyType::UnsignedInteger64, quint64(987654321012), "Checksum"},
    };
    return keys;
}

qint32 KeyOf(const char* name)
{
    return CPropertyManager::KeyNameToId(QString::fromLatin1(name));
}

// The object of the sheet scenes; the keys are registered on first use.
std::unique_ptr<CDumbObject> MakeSceneObject()
{
    static const bool registered = [] {
        for (const SceneKey& key : SceneKeys()) {
            const qint32 id = CPropertyManager::RegisterPropertyKey(QString::fromLatin1(key.name), key.typeCode,
                                                                    key.typeCode == PropertyType::NoValue ? QVariant() : key.value);
            CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
            descriptor->alias = QString::fromLatin1(key.caption);
        }
        const QStringList transforms{"Linear", "Logicle", "Arcsinh"};
        CPropertyRegisterItem* transform = CPropertyManager::FindPropertyDescriptor(KeyOf("SceneTransform"));
        transform->SetTextConversion(new CPropertyTextConversion(KeyOf("SceneTransform"), transforms));
        if (auto* choices = dynamic_cast<CPropertyStringComboBoxEditor*>(transform->GetEditor()))
            choices->SetItems(transforms);
        CPropertyManager::FindPropertyDescriptor(KeyOf("SceneDataFile"))
            ->options.SetArg(CPropertyManager::FilePathTypeOptionName(), 1);
        CPropertyManager::FindPropertyDescriptor(KeyOf("SceneThreshold"))->prompt =
            QStringLiteral("Events below this intensity are ignored.");
        return true;
    }();
    Q_UNUSED(registered);

    auto object = std::make_unique<CDumbObject>(QStringLiteral("B-cell panel"), QStringLiteral("Panel settings"));
    object->AddNamedProperty(QStringLiteral("Sample"), QColor(0, 90, 160), QColor(215, 230, 245));
    const auto& keys = SceneKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const SceneKey& key = keys[i];
        const qint32 id = KeyOf(key.name);
        if (key.typeCode != PropertyType::NoValue)
            object->SetVariantProperty(id, key.value, CPropertyManager::kSilent);
        if (i == 6)
            object->AddNamedProperty(QStringLiteral("Geometry"), QColor(120, 60, 0), QColor());
        if (i == 10)
            object->AddNamedProperty(QStringLiteral("Appearance"), QColor(), QColor(235, 225, 200));
        if (i == 15)
            object->AddNamedProperty(QStringLiteral("Other"), QColor(), QColor());
        // The event limit is read-only, the parameter mask is hidden.
        const qint32 lock = i == 1 ? CEditPropertyItem::Locked : i == 4 ? CEditPropertyItem::Hidden : CEditPropertyItem::Unlocked;
        object->AddProperty(id, lock, CEditPropertyItem::PropertyRow);
    }
    // Disabled: a text, a colour and a check box.
    for (const char* name : {"SceneAnyValue", "SceneGateColor", "SceneShowGates"})
        object->FindPropertyItem(KeyOf(name))->enabled = false;
    return object;
}

// A sheet that owns its object.
class SceneSheet : public CSmartPropertyListTable
{
public:
    explicit SceneSheet(std::unique_ptr<CDumbObject> object)
        : CSmartPropertyListTable(object.get(), nullptr, true, false), m_object(std::move(object))
    {
    }
    ~SceneSheet() override { SetObject(nullptr); }

private:
    std::unique_ptr<CDumbObject> m_object;
};

}  // namespace

ZV_WIDGET_SCENE("Property sheet", "property-sheet", 760, 760)
{
    auto sheet = std::make_unique<SceneSheet>(MakeSceneObject());
    sheet->setCurrentCell(2, 1);
    return sheet;
}

ZV_WIDGET_SCENE("Property sheet", "property-sheet-editing", 760, 760)
{
    auto sheet = std::make_unique<SceneSheet>(MakeSceneObject());
    for (int row = 0; row < sheet->rowCount(); ++row) {
        CSmartTableItem* cell = CSmartTableItem::FromItem(sheet->item(row, 1));
        if (!cell)
            continue;
        const qint32 id = cell->GetPropertyId();
        if (id == KeyOf("SceneSampleName") || id == KeyOf("SceneGateFill") || id == KeyOf("ScenePassword"))
            sheet->openPersistentEditor(cell);
        if (id == KeyOf("ScenePassword")) {
            if (auto* edit = qobject_cast<QLineEdit*>(sheet->indexWidget(sheet->indexFromItem(cell))))
                edit->setText(QStringLiteral("hunter2"));
        }
        if (id == KeyOf("SceneSampleName"))
            sheet->setCurrentItem(cell);
    }
    return sheet;
}

ZV_WIDGET_SCENE("Property sheet", "text-editor-dialog", 480, 260)
{
    auto dialog = std::make_unique<CEditTextDlg>(
        QStringLiteral("CD19+ CD20+ mature B cells, gated on singlets and live cells.\n"
                       "Compensation from the single-stain controls of run 1."),
        true, nullptr);
    dialog->BuildLayout();
    return dialog;
}
