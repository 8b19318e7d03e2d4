// The property panels at the width the main window gives them by default (300 pixels): every label and grid
// header fits or wraps, and a long name shows its beginning. Each panel is grabbed into the build folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "EditorFakes.h"
#include "PanelRig.h"
#include "KVGridUnit.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "TextWrap.h"
#include "Unit_BoreHolePanel.h"
#include "Unit_JetPanels.h"
#include "Unit_PlatePanel.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

class PanelLook : public TPanelRig {
 protected:

  void SetUp() override {
    const auto model = Project->GetModel();
    const auto soils = model->GetGeology()->GetSoils();
    const auto loam = soils->AddNew("2", "Суглинок тугопластичный", 19400, 20000, 0.6, 0.4, 0.8, 0.2, 0.5, 16e6, 0.35,
                                    1e4, false);
    const auto sandyLoam =
        soils->AddNew("3", "Супесь пластичная", 19800, 20500, 0.6, 0.4, 0.8, 0.2, 0.5, 12e6, 0.3, 1e4, false);
    const auto hole = model->GetGeology()->GetBoreholes()->AddNew(512597, 6012697);
    while (hole->GetSoilLayers()->GetCount() > 0) hole->GetSoilLayers()->Delete(0);
    while (hole->GetWaterLayers()->GetCount() > 0) hole->GetWaterLayers()->Delete(0);
    hole->SetName("Скважина у северо-западного угла");
    hole->GetPosition()->SetZ(135.2);
    const auto sand = soils->AddNew("4", "Песок средней крупности, средней плотности", 19000, 20000, 0.6, 0.4, 0.8,
                                    0.2, 0.5, 25e6, 0.3, 1e4, false);
    hole->GetSoilLayers()->AddNew(loam, 5);
    hole->GetSoilLayers()->AddNew(sandyLoam, 7.5);
    hole->GetSoilLayers()->AddNew(sand, 4);
    hole->GetWaterLayers()->AddNew(132.8, 129.6, 3.25);

    // On the model's notifier, as the editor makes a plate's outline.
    const auto outlines = Make<common::TKVPolygonList>(model->GetPlates()->GetNotifier());
    const auto outline = outlines->AddNew();
    for (auto [x, y] : {std::pair{512600.0, 6012700.0}, {512630.0, 6012700.0}, {512630.0, 6012718.0},
                        {512600.0, 6012718.0}})
      outline->GetPoints()->AddNew(x, y);
    const auto plate = model->GetPlates()->AddNew(outlines);
    plate->SetName("Фундаментная плита");

    const auto jet = model->GetJetFields()->AddNewRegular();
    for (auto [x, y] : {std::pair{512601.0, 6012701.0}, {512629.0, 6012701.0}, {512629.0, 6012717.0},
                        {512601.0, 6012717.0}})
      jet->GetField()->GetPoints()->AddNew(x, y);
    jet->SetStep(3);
    jet->SetZTop(133);
    jet->SetLength(9);

    wire();
  }

  // Every shown label fits its width or wraps; every shown grid's cells (headers, the captions of the rows such
  // as a layer's soil, names) fit their column or their row is tall enough for the lines they take when broken
  // between words. The panel is saved as Name.png.
  void expectFits(QWidget* Panel, const std::string& Name) {
    QApplication::processEvents();
    Panel->grab().save(QString::fromStdString(std::string(RV_TEST_OUTPUT_DIR) + "/panel_" + Name + ".png"));
    for (QLabel* label : Panel->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      if (label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1)
            << Name << ": " << label->text().toStdString() << " has no room for its lines";
      } else {
        EXPECT_LE(needed, label->contentsRect().width()) << Name << ": " << label->text().toStdString() << " is cut";
      }
    }
    for (app::TKVGrid* grid : Panel->findChildren<app::TKVGrid*>()) {
      if (!grid->isVisible() || !grid->Data()) continue;
      const auto data = grid->Data();
      for (int32_t row = 0; row < data->GetRowCount(); ++row)
        for (int32_t col = 0; col < data->GetColCount(); ++col) {
          const QString text = QString::fromStdString(data->GetData(col, row));
          QMargins margins;
          if (const auto style = common::Supports<app::IKVGridStyleCell>(data)) style->GetCellMargins(col, row, margins);
          const int width = grid->columnWidth(col) - margins.left() - margins.right();
          const QFontMetrics metrics = grid->fontMetrics();
          EXPECT_LE(rvtest::WordWrappedLines(metrics, width, text) * metrics.height(),
                    grid->rowHeight(row) - margins.top() - margins.bottom())
              << Name << ", " << grid->objectName().toStdString() << ": " << text.toStdString() << " is cut";
        }
      // Every column lies within the grid: none is scrolled out of sight.
      int32_t width = 0;
      for (int32_t col = 0; col < data->GetColCount(); ++col) width += grid->columnWidth(col);
      EXPECT_LE(width, grid->viewport()->width()) << Name << ", " << grid->objectName().toStdString();
    }
  }
};

TEST_F(PanelLook, LabelsAndHeadersFitThePanelAtTheDefaultWidth) {
  const auto hole = Project->GetModel()->GetGeology()->GetBoreholes()->GetItem(0);
  {
    auto ctrl = open<TBoreHoleEdtController>(otBoreHole, hole->GetID());
    Frame.pgcBoreHoleData->setCurrentWidget(Frame.tsHoleSoils);
    expectFits(Frame.pnlBoreHole, "borehole_soils");
    Frame.pgcBoreHoleData->setCurrentWidget(Frame.tsHoleWater);
    expectFits(Frame.pnlBoreHole, "borehole_water");
    EXPECT_EQ(Frame.edtHoleCaption->cursorPosition(), 0) << "a long name shows its beginning";
  }
  {
    auto ctrl = open<TPlateEdtController>(otPlate, Project->GetModel()->GetPlates()->GetItem(0)->GetID());
    expectFits(Frame.pnlPlate, "plate");
    EXPECT_EQ(Frame.edtPlateCaption->cursorPosition(), 0) << "a long name shows its beginning";
  }
  {
    const auto jet = Project->GetModel()->GetJetFields()->GetItem(0);
    auto ctrl = open<TScopeJetEdtController>(otJetField, common::Supports<common::INotifiableObject>(jet)->GetID());
    expectFits(Frame.pnlJet, "jet");
  }
}

}  // namespace
}  // namespace editor
