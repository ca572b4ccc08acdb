// The framed container: key descriptors, the title row, the panel, titles that follow the
// information, and its preferences.

#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CSaveImageFlagMode.h"

#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CDragContainer::kShowTitleKey, "ShowTitle", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragContainer::kLeftTitleKey, "LeftTitle", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragContainer::kCenterTitleKey, "CenterTitle", PropertyType::Text, QString());
ZV_REGISTER_FONT_PROPERTY_KEY(CDragContainer::kTitleFontKey, "TitleFont", "QFont(\"Arial\",8,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(CDragContainer::kContainerLineColorKey, "ContainerLineColor", PropertyType::Colour,
                         0xff000000u);
ZV_REGISTER_PROPERTY_KEY(CDragContainer::kContainerLineWidthKey, "ContainerLineWidth", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CDragContainer::kRightTitleKey, "RightTitle", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragContainer::kDragBackgroundTypeKey, "DragBackgroundType", PropertyType::Choice, 0);

ZV_REGISTER_CLASS(CDragContainer, CDragWidget);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CDragContainer::kShowTitleKey, QT_TRANSLATE_NOOP("CDragContainer", "Show Title"),
     QT_TRANSLATE_NOOP("CDragContainer", "Show the title."), true},
    {CDragContainer::kLeftTitleKey, QT_TRANSLATE_NOOP("CDragContainer", "Left Title"),
     QT_TRANSLATE_NOOP("CDragContainer", "Left portion of the title"), true},
    {CDragContainer::kCenterTitleKey, QT_TRANSLATE_NOOP("CDragContainer", "Center Title"),
     QT_TRANSLATE_NOOP("CDragContainer", "Center portion of the title"), true},
    {CDragContainer::kTitleFontKey, QT_TRANSLATE_NOOP("CDragContainer", "Title Font"),
     QT_TRANSLATE_NOOP("CDragContainer", "Font of the title"), true},
    {CDragContainer::kContainerLineColorKey, QT_TRANSLATE_NOOP("CDragContainer", "Outline Color"),
     QT_TRANSLATE_NOOP("CDragContainer", "Color of the draggable object's perimeter"), true},
    {CDragContainer::kContainerLineWidthKey, QT_TRANSLATE_NOOP("CDragContainer", "Outline Width"),
     QT_TRANSLATE_NOOP("CDragContainer", "Width of the object's outline"), true},
    {CDragContainer::kRightTitleKey, QT_TRANSLATE_NOOP("CDragContainer", "Right Title"),
     QT_TRANSLATE_NOOP("CDragContainer", "Right portion of the title"), true},
    {CDragContainer::kDragBackgroundTypeKey, QT_TRANSLATE_NOOP("CDragContainer", "Background"),
     QT_TRANSLATE_NOOP("CDragContainer", "Choose the wrapper or background to use for many draggable objects."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragContainer", kKeyTexts);
    if (CPropertyRegisterItem* background =
            CPropertyManager::FindPropertyDescriptor(CDragContainer::kDragBackgroundTypeKey)) {
        auto* editor = new CPropertyStringComboBoxEditor();
        editor->valueMode = true;
        editor->SetItems({CDragContainer::tr("Flat White Background"), CDragContainer::tr("Flat Light Gray Background"),
                          CDragContainer::tr("Flat Gray Background"), CDragContainer::tr("Lit Metal Background")},
                         {0, 1, 2, 3});
        background->SetEditor(editor);
    }
    for (const qint32 key : {CDragContainer::kLeftTitleKey, CDragContainer::kCenterTitleKey})
        if (CPropertyRegisterItem* title = CPropertyManager::FindPropertyDescriptor(key))
            title->SetEditor(new CPropertyInformationTableText());
    if (CPropertyRegisterItem* width = CPropertyManager::FindPropertyDescriptor(CDragContainer::kContainerLineWidthKey))
        width->SetValidator(new CIntValidator(-1, 20));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CDragContainer::CDragContainer()
    : CDragWidget(QStringLiteral("DragContainer"), QString())
{
    InitContainerProperties();
    CreateTitleLayout();
}

CDragContainer::CDragContainer(const QString& name, const QString& description)
    : CDragWidget(name, description)
{
    InitContainerProperties();
    CreateTitleLayout();
}

void CDragContainer::InitContainerProperties()
{
    FirstConstruction().Run(SetUpDescriptors);
    AddNamedProperty(tr("Other"), QColor(), QColor(0xa0, 0xa0, 0xa4));
    for (const qint32 key : {kShowTitleKey, kLeftTitleKey, kCenterTitleKey, kTitleFontKey, kContainerLineColorKey,
                             kContainerLineWidthKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

void CDragContainer::CreateTitleLayout()
{
    const int margin = GetIntProperty(kControlSizeKey) + 4;
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(0);

    m_titleRow = new QHBoxLayout();
    m_titleRow->setContentsMargins(0, 0, 0, 0);
    m_saveBox = new QCheckBox(this);
    m_saveBox->setFixedWidth(18);
    m_saveBox->setToolTip(tr("Flag for saving the image"));
    m_saveBox->setChecked(GetBoolProperty(kFlagForSavingImageKey));
    m_saveBox->setVisible(m_showSaveBox);
    connect(m_saveBox, &QCheckBox::toggled, this, &CDragContainer::OnChangeSaveImageFlag);
    m_titleRow->addWidget(m_saveBox, 0, Qt::AlignLeft | Qt::AlignTop);

    const QFont font = GetFontProperty(kTitleFontKey);
    const auto label = [&](Qt::Alignment alignment, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        l->setAlignment(alignment);
        return l;
    };
    m_leftLabel = label(Qt::AlignLeft, QString());
    m_centerLabel = label(Qt::AlignHCenter | Qt::AlignVCenter, QString());
    m_rightLabel = label(Qt::AlignRight, GetStringProperty(kRightTitleKey));
    m_titleRow->addWidget(m_leftLabel);
    m_titleRow->addStretch(0);
    m_titleRow->addWidget(m_centerLabel);
    m_titleRow->addStretch(0);
    m_titleRow->addWidget(m_rightLabel);
    ShowTitles();
    m_layout->addLayout(m_titleRow, 0);
}

void CDragContainer::ShowTitles()
{
    const bool show = GetBoolProperty(kShowTitleKey);
    for (QLabel* l : {m_leftLabel, m_centerLabel, m_rightLabel})
        if (l)
            l->setVisible(show);
}

QString CDragContainer::InterpretTitle(qint32 key)
{
    const QString text = GetStringProperty(key);
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
        return information->InterpretKeywordsForDisplay(text);
    return text;
}

void CDragContainer::RefreshTitles()
{
    if (m_leftLabel)
        m_leftLabel->setText(InterpretTitle(kLeftTitleKey));
    if (m_centerLabel)
        m_centerLabel->setText(InterpretTitle(kCenterTitleKey));
}

void CDragContainer::DrawObject(QPainter* painter)
{
    painter->save();
    painter->setBrush(MakeBrush(0xffffffffu, Qt::SolidPattern, 0, nullptr));
    const qint32 width = GetIntProperty(kContainerLineWidthKey);
    if (width < 0)
        painter->setPen(Qt::NoPen);
    else
        painter->setPen(MakePen(GetUIntProperty(kContainerLineColorKey),
                                double(std::min<qint64>(width, kMaxDrawnPenWidth)), Qt::SolidLine));
    painter->drawRect(GetObjectRect());
    painter->restore();
}

bool CDragContainer::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == INFO_REFRESHED) {
        RefreshTitles();
        return true;
    }
    return CDragWidget::OnNotify(sender, id, code, packet);
}

void CDragContainer::OnPropertyChanged(CDataTransfer* packet)
{
    // The labels and the check box hold their own copies of the titles, the font and the flags: a
    // value read with a document reaches them as a set one does (a reopened frame whose titles
    // were switched off would otherwise show its empty title row and push its content down).
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChangeOrRead(packet)) {
        switch (change->key) {
        case kDragBackgroundTypeKey:
        case kContainerLineColorKey:
        case kContainerLineWidthKey:
            if (change->changed && !change->read) {
                DropPicture();
                CGraphUtils::UpdateWidget(this);
            }
            break;
        case kFlagForSavingImageKey:
            if (m_saveBox)
                m_saveBox->setChecked(GetBoolProperty(kFlagForSavingImageKey));
            if (m_saveImageFlagMode)
                m_saveImageFlagMode->UpdateIcon();
            break;
        case kLeftTitleKey:
        case kCenterTitleKey:
            RefreshTitles();
            break;
        case kRightTitleKey:
            if (m_rightLabel)
                m_rightLabel->setText(GetStringProperty(kRightTitleKey));
            break;
        case kTitleFontKey:
            for (QLabel* l : {m_leftLabel, m_centerLabel, m_rightLabel})
                if (l)
                    l->setFont(GetFontProperty(kTitleFontKey));
            break;
        case kShowTitleKey:
            ShowTitles();
            break;
        default:
            break;
        }
    }
    CDragWidget::OnPropertyChanged(packet);
}

void CDragContainer::CreateAllCommunications()
{
    // The drag widget marks prototypes and templates first.
    CDragWidget::CreateAllCommunications();
    if (!GetTopOwner())
        return;
    bool marked = false;
    for (const CDumbObject* object = this; object && !marked; object = object->GetParentObject())
        marked = object->IsMarkerFlagSet();
    if (!marked) {
        auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
        if (information && !information->HasNotify(this, INFO_REFRESHED))
            CIRegisterNotify(information, INFO_REFRESHED, kAliasSameAsId, kDefaultPriority);
    }
    RefreshTitles();
    if (!CArchive::GetActiveArchive()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            const QString section = QStringLiteral("Graphics");
            configuration->AddPreference(kTitleFontKey, this, section, 1, tr("Title Font"),
                                         tr("Title font for report objects."), true, tr("Graph"));
            configuration->AddPreference(kContainerLineColorKey, this, section, 1, tr("Outline"),
                                         tr("Color of the outline of report objects."), false, QString());
            configuration->AddPreference(kContainerLineWidthKey, this, section, 1, tr("Outline Width"),
                                         tr("Width in pixels of the outline for report objects."), false, QString());
        }
    }
}

void CDragContainer::OnAddedToParent()
{
    SetBoolProperty(kEnableRotatingKey, false, kNotifyWhenKeyNotifies);
    for (const int type : {CControlHandle::kRotationCentre, CControlHandle::kRotationGrip})
        GetControlHandle(type)->visible = false;
    CDragWidget::OnAddedToParent();
}

void CDragContainer::OnChildrenSerialized(CArchive& archive)
{
    CDragWidget::OnChildrenSerialized(archive);
}

void CDragContainer::OnChangeSaveImageFlag(bool bState)
{
    if (bState != GetBoolProperty(kFlagForSavingImageKey))
        SetBoolProperty(kFlagForSavingImageKey, bState, kNotifyWhenKeyNotifies);
}

CSaveImageFlagMode* CDragContainer::GetSaveImageFlagMode()
{
    // The container is the mode's first parent; a canvas that takes it as a tool becomes its
    // parent instead, and the mode then outlives a deleted container as a plain mode reset.
    if (!m_saveImageFlagMode) {
        m_saveImageFlagMode = new CSaveImageFlagMode(this);
        m_saveImageFlagMode->setParent(this);
    }
    return m_saveImageFlagMode;
}

quint16 CDragContainer::GetClassVersion() const
{
    return 0;
}

QPixmap CDragContainer::GetClassIcon()
{
    return zv::ClassIcon<CDragContainer>();
}

QString CDragContainer::GetSourceFileName()
{
    return QStringLiteral("DragContainer");
}
