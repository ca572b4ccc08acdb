#pragma once
// The report of a model: the document's child "Report", a multi-page layout on which the user
// assembles the printed result of an analysis.  It is a persisted object and the widget that the
// main window shows on its tab "Report".  It is saved alone as "Report.zvr" (a binary object
// archive) and offers no property of its own for editing.
//
// Editor.  The page editor is the child "Report Editor", a scrollable canvas frame in multi-page
// use, built once (BuildReportPage) with the creation palette and the default header and footer.
// The model builds it with its tabs; a command that needs the canvas before then (a batch without
// a main window) builds it itself, so no report command ends on a missing editor.
//
// Cell types.  Objects on the report's pages find their cell type with the cell-type request:
// the report answers by name, else by letting the user choose from the model's cell types (never
// while an archive is being read or written, when it answers with none).
//
// Commands.  NewReport, OpenReport, SaveReport, PrintReport and SaveReportPDF.  Read and write
// errors and a missing method manager end in the packet's error; the PDF is written into a
// temporary file and replaces the target only once it is complete.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CCanvasWidget;
class CCanvasPage;
class CZV_CellTypeMap;
class QAction;
class QHBoxLayout;

class CZV_Report : public QWidget, public CSmartObject
{
    Q_DECLARE_TR_FUNCTIONS(CZV_Report)
    ZV_CLASS(CZV_Report)

public:
    static constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
    static constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
    static constexpr qint64 kModelNotification = kModelRequest + 1;

    CZV_Report();
    CZV_Report(const QString& name, const QString& description);
    ~CZV_Report() override;

    // The canvas of the object's child "Report Editor"; null when it has none.
    static CCanvasWidget* FindReportEditor(const CDumbObject* object);
    CCanvasWidget* GetReportCanvas() const { return FindReportEditor(this); }
    // Builds the editor, its default page and its palette once; later calls do nothing.
    void BuildReportPage();
    bool IsEditorBuilt() const { return m_layout != nullptr; }
    // The canvas, building the editor first when it does not exist yet.
    CCanvasWidget* EnsureReportCanvas();
    // Empties the canvas (objects and user-deletable pages) and puts the default page back.
    void ResetReport();
    CZV_CellTypeMap* GetModel() const;

    // Page services for the cell types.
    int AddReportPage(const QString& name, bool activate);
    void ShowReportPage(const QString& name);
    // The page at the index becomes current (an index out of range keeps the current one) and
    // the report tab is activated.
    void ShowReportPageAt(int index);
    void ClearReportPage(const QString& name);
    // The first page whose UserName is the text; null when none.
    CCanvasPage* FindReportPage(const QString& text) const;
    // Enables and shows, or disables and hides, the advanced creation modes that are available.
    void SetAdvancedModesEnabled(bool enabled);
    // The kept actions of the three advanced modes (Halvex, design, Ostrel'); null where absent.
    QAction* GetAdvancedAction(int index) const;
    void SetAdvancedAction(int index, QAction* action, bool available);

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void OnChildrenSerialized(CArchive& archive) override;
    // A report read from a stream takes its editor and nothing else.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Report"); }

    // The script commands.
    void DoNewReport(CDataTransfer* packet);
    // The editor, built once; the model's tab build runs it so the report tab is never empty.
    void DoBuildReportEditor(CDataTransfer* packet);
    void DoOpenReport(CDataTransfer* packet);
    void DoSaveReport(CDataTransfer* packet);
    void DoPrintReport(CDataTransfer* packet);
    void DoSaveReportPDF(CDataTransfer* packet);

private:
    void SetUp();
    void ApplyTranslatedNames();
    // Puts the report into the main window's report page when it stands in no widget yet.
    void JoinMainWindow();
    // The folder of the method's sub-folder, or the documents folder; ends with '/'.  Empty (and
    // the packet's error set) when the model is attached but there is no method manager.
    bool MethodFolder(const QString& subFolder, QString& folder, CDataTransfer* packet) const;
    bool ApplyDefaultReportPath(QString& path, CDataTransfer* packet);
    void ShowStatus(const QString& text);

    CPointer m_model;
    QHBoxLayout* m_layout = nullptr;
    QPointer<QAction> m_advanced[3];
    bool m_advancedAvailable[3] = {false, false, false};
};
