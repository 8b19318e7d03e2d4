#include "Unit_ResPanels.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QFrame>
#include <QSplitter>
#include <QTextDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common.Helper.PaintBox.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"
#include "Unit_VisioSupplier.h"

namespace resultviews {

using common::IPtr;

class TSplitterBar : public QFrame {
 public:
  TSplitterBar(QWidget* Parent, QWidget* Sized) : QFrame(Parent), FSized(Sized) {
    setObjectName("ResReportSplitter");
    setFixedHeight(4);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Mid));
    setPalette(p);
    setCursor(Qt::SizeVerCursor);
    hide();
  }

 protected:
  void mousePressEvent(QMouseEvent* Event) override {
    FStartY = Event->globalPosition().y();
    FStartHeight = FSized ? FSized->height() : 0;
  }
  void mouseMoveEvent(QMouseEvent* Event) override {
    if (!FSized || !(Event->buttons() & Qt::LeftButton)) return;
    const int32_t h = std::max(FSized->minimumHeight(), int32_t(FStartHeight + Event->globalPosition().y() - FStartY));
    FSized->setFixedHeight(h);
  }

 private:
  QPointer<QWidget> FSized;
  double FStartY = 0;
  int32_t FStartHeight = 0;
};

namespace {

// The report control's lines: one block per line, bold through the character format.
class TTextEditSink : public IReportSink {
 public:
  explicit TTextEditSink(QTextEdit* Edit) : FCursor(Edit->document()) {}
  void AddLine(const std::string& Line, bool Bold) override {
    QTextCharFormat format;
    format.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
    if (FFirst)
      FCursor.setBlockCharFormat(format);
    else
      FCursor.insertBlock(QTextBlockFormat(), format);
    FFirst = false;
    FCursor.insertText(QString::fromStdString(Line), format);
  }

 private:
  QTextCursor FCursor;
  bool FFirst = true;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TResReportController

TResReportController::TResReportController(editor::TInfroStructPack* InfroStructPack, app::TfrmUIComp* UIFrame,
                                           QWidget* TargetPanel)
    : TInplaceController(InfroStructPack, TargetPanel, UIFrame),
      FSplitter(std::make_unique<TSplitterBar>(UIFrame, UIFrame ? UIFrame->redtResReport : nullptr)),
      FRefreshContext(std::make_unique<QObject>()) {}

TResReportController::~TResReportController() = default;

QWidget* TResReportController::GetSplitter() const { return FSplitter.get(); }

void TResReportController::ApplyVisibility() {
  if (!FUIFrame || !FActive) return;
  FUIFrame->redtResReport->setVisible(FShown);
  FSplitter->setVisible(FShown);
}

void TResReportController::ProcessNotification() {
  if (!FCommunicator) return;
  const editor::TNotifType kind = FCommunicator->GetNotification();
  if (kind != editor::ntShowGUI && kind != editor::ntHideGUI) return;
  FShown = kind == editor::ntShowGUI;
  ApplyVisibility();
}

void TResReportController::Activate(editor::TCommunicator* Communicator) {
  if (FActive || !FUIFrame || !FTargetPanel) return;
  TInplaceController::Activate(Communicator);
  ProcessNotification();
  editor::DockPanel(FUIFrame->redtResReport, FTargetPanel);
  editor::DockPanel(FSplitter.get(), FTargetPanel);
  ApplyVisibility();
  PostRefresh();
}

void TResReportController::DeActivate() {
  if (!FActive) return;
  editor::UndockPanel(FSplitter.get(), FUIFrame);
  editor::UndockPanel(FUIFrame->redtResReport, FUIFrame);
  TInplaceController::DeActivate();
}

void TResReportController::PostRefresh() {
  if (FRefreshPending) return;
  FRefreshPending = true;
  QMetaObject::invokeMethod(
      FRefreshContext.get(),
      [this] {
        FRefreshPending = false;
        if (FActive) RefreshReport();
      },
      Qt::QueuedConnection);
}

void TResReportController::RefreshReport() {
  if (!FUIFrame) return;
  QTextEdit* edit = FUIFrame->redtResReport;
  ++FRefreshCount;
  editor::TRedrawLock lock(edit);
  edit->clear();
  const IPtr<core::IRuvoltProject> project =
      FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetProject()
                                                             : IPtr<core::IRuvoltProject>();
  TTextEditSink sink(edit);
  // What was written before a failure stays.
  try {
    TResReportWriter(sink).Write(project);
  } catch (const std::exception&) {
  }
  FitReportWidth(*edit);
}

namespace {

// The width of the report's lines that do not wrap: its columns (a line with a tab) and its separators (one
// word); the notes of prose wrap at the panel's edge and are left out.
double unwrappedWidth(const QTextEdit& Edit) {
  const std::unique_ptr<QTextDocument> probe(Edit.document()->clone());
  probe->setTextWidth(-1);
  for (QTextBlock block = probe->lastBlock(); block.isValid();) {
    const QTextBlock previous = block.previous();
    const QString text = block.text();
    if (!text.contains(u'\t') && text.trimmed().contains(u' ')) {
      QTextCursor cursor(block);
      cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    block = previous;
  }
  return probe->size().width();
}

}  // namespace

void FitReportWidth(QTextEdit& Edit) {
  // The report's columns are not wrapped: the side pane that holds the control widens in its splitter, up to the
  // pane's own maximum and at the cost of the widest other pane (the plan), until the longest line fits. Where
  // it cannot, the control keeps its horizontal scroll bar. A note wraps instead of widening the pane.
  const int32_t extra = int32_t(std::ceil(unwrappedWidth(Edit))) - Edit.viewport()->width() + 1;
  if (extra <= 0) return;
  QWidget* pane = &Edit;
  while (pane->parentWidget() && !qobject_cast<QSplitter*>(pane->parentWidget())) pane = pane->parentWidget();
  auto* splitter = qobject_cast<QSplitter*>(pane->parentWidget());
  if (!splitter || splitter->orientation() != Qt::Horizontal) return;
  QList<int> sizes = splitter->sizes();
  const int index = splitter->indexOf(pane);
  int widest = -1;
  for (int i = 0; i < sizes.size(); ++i)
    if (i != index && (widest < 0 || sizes[i] > sizes[widest])) widest = i;
  if (index < 0 || widest < 0) return;
  const QWidget* other = splitter->widget(widest);
  const int grow = std::min({extra, pane->maximumWidth() - sizes[index], sizes[widest] - other->minimumSizeHint().width()});
  if (grow <= 0) return;
  sizes[index] += grow;
  sizes[widest] -= grow;
  splitter->setSizes(sizes);
}

// ---------------------------------------------------------------------------------------------------------
// TResDiagramsController

TResDiagramsController::TResDiagramsController(editor::TInfroStructPack* InfroStructPack, app::TfrmUIComp* UIFrame,
                                               QWidget* TargetPanel)
    : TInplaceController(InfroStructPack, TargetPanel, UIFrame),
      FResPntEpuresSceneSettings(std::make_unique<TResPntEpuresSceneSettings>(
          InfroStructPack ? InfroStructPack->ProjectContainer : nullptr,
          InfroStructPack ? InfroStructPack->GruntaContainer : nullptr)),
      FScene(common::Make<TResEpuresScene>(FResPntEpuresSceneSettings.get())) {}

TResDiagramsController::~TResDiagramsController() {
  if (FUIFrame) {
    FUIFrame->pbResDiagramsPaint->OnPaint = nullptr;
    FUIFrame->pbResDiagramsPaint->OnResize = nullptr;
  }
  for (const auto& c : FConnections) QObject::disconnect(c);
  FScene.reset();
}

std::vector<std::pair<QToolButton*, painters::TEpureDataID>> TResDiagramsController::Buttons() const {
  if (!FUIFrame) return {};
  const app::TfrmUIComp& f = *FUIFrame;
  return {{f.btnSzp, painters::edSzp},         {f.btnSzgSat, painters::edSzgSrc}, {f.btnSzgWater, painters::edSzw},
          {f.btnSzg, painters::edSzg},         {f.btnKSzg, painters::edKSzg},     {f.btnSzgamma, painters::edSzgamma},
          {f.btnDefModEff, painters::edDefModEff}, {f.btnSV, painters::edSV},      {f.btnS, painters::edS}};
}

void TResDiagramsController::Activate(editor::TCommunicator* Communicator) {
  if (FActive || !FUIFrame || !FTargetPanel) return;
  TInplaceController::Activate(Communicator);
  editor::DockPanel(FUIFrame->pnlResDiagrams, FTargetPanel);
  BindPainter();
  SyncButtons();
  app::TPaintBox* box = FUIFrame->pbResDiagramsPaint;
  box->OnPaint = [this] { FlushScene(); };
  box->OnResize = [this] { ResizePaintPanel(); };
  for (const auto& [button, id] : Buttons()) {
    QToolButton* b = button;
    FConnections.push_back(QObject::connect(b, &QToolButton::clicked, [this, b] { EpureButtonClick(b); }));
  }
  RefreshData();
}

void TResDiagramsController::DeActivate() {
  if (!FActive) return;
  FUIFrame->pbResDiagramsPaint->OnPaint = nullptr;
  FUIFrame->pbResDiagramsPaint->OnResize = nullptr;
  for (const auto& c : FConnections) QObject::disconnect(c);
  FConnections.clear();
  editor::UndockPanel(FUIFrame->pnlResDiagrams, FUIFrame);
  TInplaceController::DeActivate();
}

void TResDiagramsController::ProcessNotification() {
  if (dynamic_cast<editor::TPntDataCommunicator*>(FCommunicator) &&
      FCommunicator->GetNotification() == editor::ntGUIRefresh)
    RefreshData();
}

void TResDiagramsController::BindPainter() {
  const IPtr<app::IPlateApplication> application =
      FInfroStructPack && FInfroStructPack->AppContainer ? FInfroStructPack->AppContainer->GetApplication()
                                                         : IPtr<app::IPlateApplication>();
  if (!application) return;
  if (!FScene->GetGraph()) FScene->SetGraph(application->CreatePainter(app::ptSetPainter));
  ResizePaintPanel();
}

void TResDiagramsController::ResizePaintPanel() {
  const IPtr<common::IBasePainter> graph = FScene->GetGraph();
  if (!graph) return;
  // The paint box's own size: in its scroll area it may be higher than the panel shows.
  app::TPaintBox* box = FUIFrame->pbResDiagramsPaint;
  graph->SetViewport(box, 0, 0, box->width(), box->height());
  // A resize while a task reads the project shows the last picture only.
  app::RepaintUnlessBusy(*FScene);
}

void TResDiagramsController::SyncButtons() {
  for (const auto& [button, id] : Buttons()) button->setChecked(FResPntEpuresSceneSettings->GetEpVis(id));
  FUIFrame->btnSzgSat->hide();
  FUIFrame->btnSzgWater->hide();
}

void TResDiagramsController::FlushScene() { FScene->Flush(); }

void TResDiagramsController::EpureButtonClick(QObject* Sender) {
  for (const auto& [button, id] : Buttons())
    if (button == Sender) {
      FResPntEpuresSceneSettings->SetEpVis(id, button->isChecked());
      FScene->Repaint();
      return;
    }
}

void TResDiagramsController::RefreshData() {
  auto* communicator = dynamic_cast<editor::TPntDataCommunicator*>(FCommunicator);
  if (!communicator || !FUIFrame) return;
  const bool valid = communicator->DataValid();
  FUIFrame->pnlResDiagrams->setVisible(valid);
  if (!valid) return;
  const editor::TdPoint& p = communicator->GetPoint();
  FUIFrame->pnlResDiagramsTitle->setText(QString::fromStdString(
      "Координаты точки, м: x = " + common::TDoubleStrConverter::CoordToStr(p.x) +
      "; y = " + common::TDoubleStrConverter::CoordToStr(p.y)));
  FResPntEpuresSceneSettings->SetPoint(p.x, p.y);
  FScene->Repaint();
}

void AddResultControllers(editor::TVisioSupplier& Supplier, editor::TInfroStructPack* InfroStructPack) {
  Supplier.GetSet(editor::vsResReport)
      ->AddController(std::make_unique<TResReportController>(InfroStructPack, Supplier.GetUIFrame(),
                                                             Supplier.GetInfoPanel()));
  Supplier.GetSet(editor::vsResDiagrams)
      ->AddController(std::make_unique<TResDiagramsController>(InfroStructPack, Supplier.GetUIFrame(),
                                                               Supplier.GetInfoPanel()));
}

}  // namespace resultviews
