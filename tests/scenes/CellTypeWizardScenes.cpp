// The cell-type wizard: pages 0 to 6 of a run that edits a cell type with a selection, a staging
// and a functional marker over synthetic events.

#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "support/FcsCorpus.h"
#include "StateModel/Wizard/WizardHost.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/ZV_CTWizardStartPage.h"
#include "StateModel/Wizard/ZV_CTWizardEPPage.h"
#include "StateModel/Wizard/EPPropertyObject.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "StateModel/Wizard/ZV_CTWizardMarkerPage.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;
// The main window's stand-in with a model of T cells over 4000 synthetic events.
class CWizardScene : public QWidget
{
public:
    // With corpus events: a model with no cell type yet, as a new user starts the wizard; the events
    // are those of a corpus file.  Without: a model of T cells over synthetic events.
    explicit CWizardScene(const QList<QPair<QString, QVector<float>>>* corpusColumns = nullptr)
    {
        resize(1200, 800);
        auto* layout = new QVBoxLayout(this);
        tabs = new CTabWidget(this, QStringLiteral("CTTabWidget"), QString());
        tabs->setObjectName(QStringLiteral("CTTabWidget"));
        layout->addWidget(tabs);
        auto* start = new QLabel(QStringLiteral("Open a model or add a cell type to begin."), this);
        start->setObjectName(QStringLiteral("StartPage"));
        layout->addWidget(start);
        m_tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(this));
        m_tree.engine->SetHoldReprocessing(true);
        auto* random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        m_tree.root->AddChild(random);
        m_tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(document);
        host = new wizardtest::CWizardHost;
        host->model = document;
        if (corpusColumns) {
            FillColumns(*corpusColumns);
            m_tree.root->AddChild(host);
            document->UpdateCellTypeTabs(false);
            return;
        }
        FillEvents();
        m_tree.root->AddChild(host);

        CZV_CellType* cells = document->AddNewCellType(QStringLiteral("TCells"));
        cells->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Helper T"), CPropertyManager::kNotifyAlways);
        cells->SetStringProperty(CZV_CellType::kCellTypeDescriptionKey, QStringLiteral("CD3 positive lymphocytes"),
                                 CPropertyManager::kSilent);
        const struct
        {
            const char* name;
            qint32 type;
            bool classifying;
        } markers[] = {{"CD3", 1, true}, {"CCR7", 4, true}, {"CD69", 1, false}};
        for (const auto& marker : markers) {
            CZV_CellTypeParameter* profile = cells->AddParameterForMeasurement(QString::fromLatin1(marker.name), false, nullptr);
            if (!profile)
                continue;
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, marker.type, CPropertyManager::kNotifyAlways);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, marker.classifying,
                                     CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        }
        document->UpdateCellTypeTabs(false);
        tabs->SetCurrentTabWidget(cells->GetPageWidget());
        cellType = cells;
        // The events classified once, so that the profile graphs and the event count show them.
        document->Analyze();
    }
    ~CWizardScene() override
    {
        wizard.reset();
        while (tabs->count() > 0)
            tabs->removeTab(0);
        m_tree.root->RemoveChildren(false);
    }

    // The packet's transformed columns take these values, one column per name, on the 0 to 100 scale.
    void FillColumns(const QList<QPair<QString, QVector<float>>>& columns)
    {
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed || columns.isEmpty())
            return;
        const qint32 first = transformed->GetChildCount();
        const qint32 count = qint32(columns.size());
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + count, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + count);
        for (qint32 i = 0; i < count; ++i) {
            transformed->RenameColumn(first + i, columns[i].first);
            m_tree.AddUsedParameter(columns[i].first, first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();
        const qint32 events = qint32(columns[0].second.size());
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        const qint32 t = packet->GetTransformedIndex();
        for (qint32 row = 0; row < events; ++row) {
            auto* values = reinterpret_cast<float*>(data[row][t]);
            for (qint32 i = 0; i < count; ++i)
                values[first + i] = columns[i].second.value(row);
        }
        packet->SetUsedRows(events);
        packet->UnlockData();
    }

    void FillEvents()
    {
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const QStringList names = {QStringLiteral("CD3"), QStringLiteral("CCR7"), QStringLiteral("CD69"),
                                   QStringLiteral("CD45")};
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + qint32(names.size()),
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + qint32(names.size()));
        for (qint32 i = 0; i < qint32(names.size()); ++i) {
            transformed->RenameColumn(first + i, names[i]);
            m_tree.AddUsedParameter(names[i], first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();
        constexpr qint32 kEvents = 4000;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kEvents, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        QRandomGenerator random(20261219);
        const qint32 t = packet->GetTransformedIndex();
        for (qint32 row = 0; row < kEvents; ++row) {
            auto* values = reinterpret_cast<float*>(data[row][t]);
            const double progress = random.generateDouble();
            const bool tCell = random.generateDouble() < 0.7;
            const auto normal = [&random](double mean, double sd) {
                const double u = std::max(1e-9, random.generateDouble());
                return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307 * random.generateDouble());
            };
            values[first + 0] = float(tCell ? normal(70, 4) : normal(20, 5));
            values[first + 1] = float(progress < 0.5 ? normal(65, 5) : normal(25, 5));
            values[first + 2] = float(normal(progress > 0.8 ? 55 : 30, 6));
            values[first + 3] = float(normal(75, 4));
        }
        packet->SetUsedRows(kEvents);
        packet->UnlockData();
    }

    CTabWidget* tabs = nullptr;
    CZV_CellTypeMap* document = nullptr;
    wizardtest::CWizardHost* host = nullptr;
    CZV_CellType* cellType = nullptr;
    std::unique_ptr<CZV_CellTypeWizard> wizard;

private:
    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
};


// The raw float events of some parameters (0-based) of a corpus file's first data set, read
// straight from its HEADER, TEXT and DATA segments; empty when the file is not float list mode.
QList<QVector<float>> ReadFloatColumns(const QString& path, const QList<int>& parameters)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 58)
        return {};
    const auto offset = [&bytes](int at) { return bytes.mid(at, 8).trimmed().toLongLong(); };
    const qint64 textStart = offset(10);
    const qint64 textEnd = offset(18);
    if (textStart <= 0 || textEnd <= textStart || textEnd >= bytes.size())
        return {};
    const QByteArray text = bytes.mid(textStart, textEnd - textStart + 1);
    const char delimiter = text.at(0);
    const QList<QByteArray> parts = text.mid(1).split(delimiter);
    QHash<QByteArray, QByteArray> keywords;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        keywords.insert(parts[i].toUpper(), parts[i + 1]);
    if (keywords.value("$DATATYPE") != "F")
        return {};
    const qint64 events = keywords.value("$TOT").trimmed().toLongLong();
    const int count = keywords.value("$PAR").trimmed().toInt();
    qint64 dataStart = offset(26);
    if (dataStart <= 0)
        dataStart = keywords.value("$BEGINDATA").trimmed().toLongLong();
    const bool bigEndian = keywords.value("$BYTEORD").startsWith("4");
    if (events <= 0 || count <= 0 || dataStart + events * count * 4 > bytes.size())
        return {};
    QList<QVector<float>> columns;
    for (const int parameter : parameters) {
        QVector<float> column(events);
        for (qint64 event = 0; event < events; ++event) {
            const char* at = bytes.constData() + dataStart + (event * count + parameter) * 4;
            const quint32 word = bigEndian ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
            float value = 0;
            std::memcpy(&value, &word, sizeof value);
            column[event] = value;
        }
        columns.append(column);
    }
    return columns;
}

// A display scale of 0 to 100: light scatter linear over its range, fluorescence on an arcsine
// scale that shows the negative and dim events near the bottom.
float ToDisplay(float value, bool scatter)
{
    constexpr double kRange = 262144.0;
    const double scaled = scatter ? 100.0 * value / kRange : 100.0 * std::asinh(value / 150.0) / std::asinh(kRange / 150.0);
    return float(std::clamp(scaled, 0.0, 100.0));
}

}  // namespace

ZV_FILE_SCENE("celltype-wizard", "celltype-wizard", 960, 643)
{
    CWizardScene window;
    window.show();
    zvscenes::SettleWindows();
    window.wizard = std::make_unique<CZV_CellTypeWizard>(QStringLiteral("CellTypeWizard"), QStringLiteral("This wizard"),
                                                         &window);
    CZV_CellTypeWizard* wizard = window.wizard.get();
    window.host->AddChild(wizard);
    wizard->resize(scene.size);
    wizard->restart();
    wizard->show();

    // Each page is written as <scene>-<page>.png; the scene's own picture is the profile page.
    for (int page = 0; page <= CZV_CellTypeWizard::kSummaryPage; ++page) {
        if (page == 0) {
            auto* start = dynamic_cast<CZV_CTWizardStartPage*>(wizard->page(0));
            if (start) {
                start->GetEditButton()->setChecked(true);
                start->GetEditTargetBox()->setCurrentText(QStringLiteral("Helper T"));
            }
        }
        zvscenes::SettleWindows();
        const QString path = scene.folder + QLatin1Char('/') + scene.name + QStringLiteral("-%1.png").arg(page);
        const QString error = zvscenes::ShootWindow(wizard, path);
        if (!error.isEmpty())
            return error;
        if (page == CZV_CellTypeWizard::kProfilePage && !QImage(path).save(scene.PngPath()))
            return QStringLiteral("the scene's picture could not be written");
        if (wizard->currentId() != page)
            return QStringLiteral("the wizard is on page %1 instead of %2").arg(wizard->currentId()).arg(page);
        if (page < CZV_CellTypeWizard::kSummaryPage) {
            if (page == CZV_CellTypeWizard::kProfilePage) {
                // Walk the profiles so that the page lets the user on.
                for (int step = 0; step < 8 && wizard->currentId() == page && !wizard->currentPage()->isComplete(); ++step)
                    wizard->currentPage()->metaObject()->invokeMethod(wizard->currentPage(), "OnNextEP");
            }
            wizard->next();
        }
    }
    wizard->reject();
    return QString();
}

// The road of a new user: a corpus file read (the FACS Diva test file), a new cell type
// "Lymphocytes" selected on CD45 and SSC-A, staged on CD19 and CD20, with CD38 as another marker;
// every page is written as <scene>-<page>.png and every profile of the profile page as
// <scene>-5-<profile>.png.
ZV_CORPUS_FILE_SCENE("celltype-wizard", "celltype-wizard-corpus", 960, 643)
{
    if (zvtest::FcsCorpusDir().isEmpty())
        return QStringLiteral("the FCS corpus is absent");
    const QString file = zvtest::FcsCorpusPath(
        QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs"));
    // SSC-A, PerCP-A, PE-Cy7-A, APC-A and FITC-A of the file, named after the markers they carry.
    const QList<QVector<float>> raw = ReadFloatColumns(file, {3, 6, 7, 9, 4});
    if (raw.size() != 5)
        return QStringLiteral("the corpus file could not be read as float list mode");
    const QStringList names = {QStringLiteral("SSC-A"), QStringLiteral("CD45"), QStringLiteral("CD19"),
                               QStringLiteral("CD20"), QStringLiteral("CD38")};
    QList<QPair<QString, QVector<float>>> columns;
    for (int i = 0; i < raw.size(); ++i) {
        QVector<float> shown(raw[i].size());
        for (qsizetype row = 0; row < shown.size(); ++row)
            shown[row] = ToDisplay(raw[i][row], i == 0);
        columns.append({names[i], shown});
    }
    CWizardScene window(&columns);
    window.show();
    zvscenes::SettleWindows();
    window.wizard = std::make_unique<CZV_CellTypeWizard>(QStringLiteral("CellTypeWizard"), QStringLiteral("This wizard"),
                                                         &window);
    CZV_CellTypeWizard* wizard = window.wizard.get();
    window.host->AddChild(wizard);
    wizard->resize(scene.size);
    wizard->restart();
    wizard->show();

    const QStringList picks[3] = {{QStringLiteral("CD45"), QStringLiteral("SSC-A")},
                                  {QStringLiteral("CD19"), QStringLiteral("CD20")},
                                  {QStringLiteral("CD38")}};
    const auto shoot = [&](const QString& suffix) {
        zvscenes::SettleWindows();
        return zvscenes::ShootWindow(wizard, scene.folder + QLatin1Char('/') + scene.name + suffix + QStringLiteral(".png"));
    };
    for (int page = 0; page <= CZV_CellTypeWizard::kSummaryPage; ++page) {
        if (wizard->currentId() != page)
            return QStringLiteral("the wizard is on page %1 instead of %2").arg(wizard->currentId()).arg(page);
        if (page == 1) {
            if (CZV_CellType* cellType = wizard->GetEditedCellType())
                cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Lymphocytes"),
                                            CPropertyManager::kNotifyAlways);
        }
        if (page >= 2 && page <= 4) {
            auto* markers = dynamic_cast<CZV_CTWizardMarkerPage*>(wizard->currentPage());
            CSmartPickListTable* available = markers ? markers->GetMarkerEditor()->GetPickList() : nullptr;
            for (const QString& name : picks[page - 2]) {
                QTableWidgetItem* found = nullptr;
                for (int row = 0; available && !found && row < available->rowCount(); ++row) {
                    QTableWidgetItem* item = available->item(row, 0);
                    const auto* cell = dynamic_cast<CSmartTableItem*>(item);
                    const auto* object = cell ? dynamic_cast<CDumbObject*>(cell->GetObject()) : nullptr;
                    if (object && object->GetStringProperty(CDumbObject::kUserNameKey) == name)
                        found = item;
                }
                if (!found)
                    return QStringLiteral("the marker %1 is not offered on page %2").arg(name).arg(page);
                markers->OnPickClicked(found);
            }
        }
        if (page == CZV_CellTypeWizard::kProfilePage) {
            // Every profile in turn, then on to the summary.
            for (int step = 0; step < 8 && wizard->currentId() == page; ++step) {
                const QString error = shoot(QStringLiteral("-5-%1").arg(step + 1));
                if (!error.isEmpty())
                    return error;
                if (step == 0 && !QImage(scene.folder + QLatin1Char('/') + scene.name + QStringLiteral("-5-1.png")).save(scene.PngPath()))
                    return QStringLiteral("the scene's picture could not be written");
                if (step == 0) {
                    // Preview on, then another peak chosen: the graph follows the choice.
                    auto* profilePage = dynamic_cast<CZV_CTWizardEPPage*>(wizard->currentPage());
                    if (profilePage && profilePage->GetSettings()) {
                        profilePage->OnPreview();
                        const QString previewed = shoot(QStringLiteral("-5-1-preview"));
                        if (!previewed.isEmpty())
                            return previewed;
                        profilePage->GetSettings()->SetIntProperty(CEPPropertyObject::kFirstPeakEstimateKey, 2,
                                                                   CPropertyManager::kNotifyWhenKeyNotifies);
                        const QString dimmest = shoot(QStringLiteral("-5-1-dimmest"));
                        if (!dimmest.isEmpty())
                            return dimmest;
                    }
                }
                wizard->currentPage()->metaObject()->invokeMethod(wizard->currentPage(), "OnNextEP");
            }
            continue;
        }
        const QString error = shoot(QStringLiteral("-%1").arg(page));
        if (!error.isEmpty())
            return error;
        if (page < CZV_CellTypeWizard::kSummaryPage)
            wizard->next();
    }
    wizard->reject();
    return QString();
}
