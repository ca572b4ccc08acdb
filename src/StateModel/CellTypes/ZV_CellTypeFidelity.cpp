// The cell type's fidelity analysis: how well the state index is found with every subset of its
// fitted progression profiles.  The model is analysed once per subset (the candidates' match
// status switched silently), the results are shown in a table sorted by fidelity and written as
// a tab-delimited file (FidelityTable.h).  Every candidate ends matched and the model analysed
// with all of them.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/FidelityTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <cmath>

using zv::profilefit::BusySection;
using zv::profilefit::ShowStatus;

namespace {

// At most this many profiles are ever switched (one bit each of the combination number).
constexpr qint32 kMostCandidates = 32;

// The candidates: enabled, matched profiles of a type other than None and Constant, in list order.
QList<CZV_CellTypeParameter*> FidelityCandidates(const CZV_CellType* cellType)
{
    QList<CZV_CellTypeParameter*> candidates;
    const CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
    if (!list)
        return candidates;
    for (CDumbObject* child : list->GetChildren()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (!profile || candidates.size() >= kMostCandidates)
            continue;
        const qint32 type = profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
        if (type != 0 && type != 1 && profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) &&
            profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))
            candidates.append(profile);
    }
    return candidates;
}

// The result table, in the order given, in a dialog run modally over the parent.
void ShowFidelityTable(QWidget* parent, const QList<zv::fidelity::Row>& rows)
{
    CWidgetServices::Listing listing;
    listing.title = QCoreApplication::translate("CZV_CellType", "Fidelity Analysis");
    listing.headers = {QCoreApplication::translate("CZV_CellType", "Num Markers"),
                       QCoreApplication::translate("CZV_CellType", "Markers"),
                       QCoreApplication::translate("CZV_CellType", "%Fidelity Index"),
                       QCoreApplication::translate("CZV_CellType", "RCS")};
    for (const zv::fidelity::Row& row : rows)
        listing.rows.append(zv::fidelity::CellTexts(row));
    listing.sortColumn = -1;
    listing.parent = parent;
    CWidgetServices::ShowListing(listing);
}

}  // namespace

bool CZV_CellType::FidelityAnalysis()
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (!model)
        return false;
    const QList<CZV_CellTypeParameter*> candidates = FidelityCandidates(this);
    const qint32 n = qint32(candidates.size());
    const QString title = tr("Fidelity Analysis");
    // Each candidate doubles the number of analyses of the whole packet.
    if (n > zv::fidelity::kMaxCandidates) {
        CPromptService::Warning(GetMainWindow(), title,
                                tr("%1 profiles would need %2 analyses of the data.  The fidelity analysis compares "
                                   "at most %3 profiles; switch some off first.")
                                    .arg(n)
                                    .arg(QString::number(std::ldexp(1.0, n), 'g', 12))
                                    .arg(zv::fidelity::kMaxCandidates));
        return false;
    }
    const qint32 count = qint32(1) << n;
    if (n > zv::fidelity::kAskAboveCandidates &&
        CPromptService::Question(GetMainWindow(), title,
                                 tr("%1 profiles need %2 analyses of the data.  Run them all?").arg(n).arg(count),
                                 CPromptService::Yes | CPromptService::No) != CPromptService::Yes)
        return false;

    QStringList abbreviations;
    for (CZV_CellTypeParameter* candidate : candidates)
        abbreviations.append(candidate->GetAbbreviation());

    QList<zv::fidelity::Row> rows;
    bool aborted = false;
    {
        const BusySection busy(this);
        for (qint32 i = 0; i < count; ++i) {
            if (IsUserAbortSet()) {
                aborted = true;
                break;
            }
            ShowStatus(this, tr("Fidelity analysis %1 of %2...").arg(i + 1).arg(count));
            for (qint32 k = 0; k < n; ++k)
                candidates[k]->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, (i >> k) & 1, kSilent);
            zv::fidelity::Row row;
            row.names = zv::fidelity::MarkersText(abbreviations, quint32(i), &row.markers);
            model->Analyze();
            row.fidelity = GetDoubleProperty(kStateIndexFidelityKey);
            row.rcs = GetDoubleProperty(kStateIndexRCSKey);
            rows.append(row);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    const auto allOn = [&]() {
        for (CZV_CellTypeParameter* candidate : candidates)
            candidate->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kNotifyWhenKeyNotifies);
        model->Analyze();
    };
    if (aborted) {
        // A stopped analysis leaves the model as it found it: every candidate on.
        ShowStatus(this, tr("Fidelity analysis stopped."));
        allOn();
        return true;
    }

    zv::fidelity::SortByFidelity(rows);
    ShowFidelityTable(GetMainWindow(), rows);

    CPromptService::FileRequest request;
    request.mode = CPromptService::FileMode::Save;
    request.caption = tr("Save Fidelity Analysis");
    request.filter = tr("Text files (*.txt)");
    request.selectedFilter = request.filter;
    request.folder = zv::fidelity::NearestExistingFolder(GetStringProperty(kExportFidelityPathKey),
                                                         CFileUtils::GetUserDocumentsFolder(false)) +
                     GetStringProperty(kUserNameKey) + QStringLiteral(".txt");
    request.parent = GetMainWindow();
    const QStringList chosen = CPromptService::Instance().GetFiles(request);
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return true;
    const QString path = chosen.front();
    SetStringProperty(kExportFidelityPathKey, QFileInfo(path).absolutePath(), kNotifyWhenKeyNotifies);
    QString failure;
    if (CReplacingFile::WriteWhole(path, zv::fidelity::FileText(rows), &failure)) {
        CPromptService::Information(GetMainWindow(), tr("Data Saved"),
                                    tr("The tab deliminated data were saved to the file: ") + path);
    } else {
        CPromptService::Warning(GetMainWindow(), tr("Data Not Saved"), failure);
    }
    allOn();
    return true;
}
