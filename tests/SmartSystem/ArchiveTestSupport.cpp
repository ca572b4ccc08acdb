#include "ArchiveTestSupport.h"

#include <QtCore/QRect>

using namespace archivetest;

ZV_REGISTER_PROPERTY_KEY(kText, "ArcText", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kInt, "ArcInt", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kSwitch, "ArcSwitch", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(kUInt, "ArcUInt", PropertyType::UnsignedInteger, 0u);
ZV_REGISTER_PROPERTY_KEY(kReal, "ArcReal", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(kRect, "ArcRect", PropertyType::Rectangle, QRect());
ZV_REGISTER_PROPERTY_KEY(kPoint, "ArcPoint", PropertyType::Point, QPoint());
ZV_REGISTER_PROPERTY_KEY(kRectF, "ArcRectF", PropertyType::RealRectangle, QRectF());
ZV_REGISTER_PROPERTY_KEY(kPointF, "ArcPointF", PropertyType::RealPoint, QPointF());
ZV_REGISTER_PROPERTY_KEY(kColour, "ArcColour", PropertyType::Colour, quint32(0xFF000000u));
ZV_REGISTER_PROPERTY_KEY(kFile, "ArcFile", PropertyType::FilePath, QString());
ZV_REGISTER_FONT_PROPERTY_KEY(kFont, "ArcFont", "QFont(\"Arial\", 10)");
ZV_REGISTER_PROPERTY_KEY(kLine, "ArcLine", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(kFill, "ArcFill", PropertyType::FillStyle, 1);
ZV_REGISTER_PROPERTY_KEY(kPassword, "ArcPassword", PropertyType::Password, QString());
ZV_REGISTER_PROPERTY_KEY(kAny, "ArcAny", PropertyType::AnyValue, QString());
ZV_REGISTER_PROPERTY_KEY(kChoice, "ArcChoice", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(kSizeF, "ArcSizeF", PropertyType::RealSize, QSizeF());
ZV_REGISTER_PROPERTY_KEY(kBytes, "ArcBytes", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(kWeb, "ArcWeb", PropertyType::WebAddress, QString());
ZV_REGISTER_PROPERTY_KEY(kInt64, "ArcInt64", PropertyType::Integer64, qlonglong(0));
ZV_REGISTER_PROPERTY_KEY(kUInt64, "ArcUInt64", PropertyType::UnsignedInteger64, qulonglong(0));
ZV_REGISTER_PROPERTY_KEY(kNotifying, "ArcNotifying", PropertyType::Integer, 0);

namespace archivetest {

QString FixturePath(const QString& name)
{
    return QStringLiteral(ZORVANE_TEST_DATA "/archive/") + name;
}

CSmartObject* NewFixtureTree()
{
    auto* root = new CSmartObject(QStringLiteral("Root"), QString());
    KeepOnlyName(root);
    root->SetStringProperty(kText, QStringLiteral("<a & \"b\" 'c'>"), CPropertyManager::kSilent);
    root->SetIntProperty(kInt, -7, CPropertyManager::kSilent);

    auto* leaf = new CDumbObject(QStringLiteral("Leaf"), QString());
    KeepOnlyName(leaf);
    leaf->SetBoolProperty(kSwitch, true, CPropertyManager::kSilent);
    leaf->SetUIntProperty(kUInt, 4000000000u, CPropertyManager::kSilent);
    leaf->SetDoubleProperty(kReal, 2.5, CPropertyManager::kSilent);
    leaf->SetRectProperty(kRect, QRect(1, 2, 3, 4), CPropertyManager::kSilent);
    leaf->SetVariantProperty(kPoint, QPoint(3, -4), CPropertyManager::kSilent);
    leaf->SetRectFProperty(kRectF, QRectF(0.5, 1.0, 2.0, 3.25), CPropertyManager::kSilent);
    leaf->SetPointFProperty(kPointF, QPointF(1.5, -2.0), CPropertyManager::kSilent);
    leaf->SetUIntProperty(kColour, 0x80112233u, CPropertyManager::kSilent);
    leaf->SetStringProperty(kFile, QStringLiteral("/data/run 1.fcs"), CPropertyManager::kSilent);
    leaf->SetIntProperty(kLine, 2, CPropertyManager::kSilent);
    leaf->SetIntProperty(kFill, 1, CPropertyManager::kSilent);
    leaf->SetStringProperty(kPassword, QStringLiteral("Secret pass 42"), CPropertyManager::kSilent);
    leaf->SetIntProperty(kChoice, 3, CPropertyManager::kSilent);
    leaf->SetVariantProperty(kSizeF, QSizeF(2.5, 4.0), CPropertyManager::kSilent);
    leaf->SetStringProperty(kWeb, QStringLiteral("https://example.org/?a=1&b=2"), CPropertyManager::kSilent);
    leaf->SetLongLongProperty(kInt64, -9000000000LL, CPropertyManager::kSilent);
    leaf->SetULongLongProperty(kUInt64, 18000000000000000000ULL, CPropertyManager::kSilent);
    root->AddChild(leaf);

    auto* branch = new CSmartObject(QStringLiteral("Branch"), QString());
    KeepOnlyName(branch);
    branch->SetDoubleProperty(kAny, 1.25, CPropertyManager::kSilent);
    branch->SetStringProperty(kText, QStringLiteral("one\ntwo"), CPropertyManager::kSilent);
    branch->SetByteArrayProperty(kBytes, QByteArray("\x00\x01" "AB", 4), CPropertyManager::kSilent);
    root->AddChild(branch);
    // Adding may store values of its own; the fixture holds only the ones above.
    for (CDumbObject* child : {static_cast<CDumbObject*>(leaf), static_cast<CDumbObject*>(branch)}) {
        for (const qint32 key : child->GetStoredKeys()) {
            const auto* descriptor = CPropertyManager::FindPropertyDescriptor(key);
            const bool kept = key == CLinkageSystem::kNameKey
                              || (key == CDumbObject::kSmartSystemTypeKey && child == branch);
            if (descriptor && !descriptor->keyName.startsWith(QLatin1String("Arc")) && !kept)
                child->RemoveProperty(key);
        }
    }
    return root;
}

}  // namespace archivetest
