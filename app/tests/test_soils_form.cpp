// The soils window over the core's real project, off screen: the table's columns by the soil settings, the
// entries in shown units against SI values, derived values, pastes that grow the table, the pick list of soil
// names, typing filters, the tool bar, the two switches, the preview through a recording plan painter and the
// closing handshake with the editor's soils window controller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "Common.Helper.PaintBox.h"
#include "EditorFakes.h"
#include "Grunta.Lib.h"
#include "KVGridUnit.h"
#include "Plotvane.Lib.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "TestSupport.h"
#include "TextWrap.h"
#include "Unit_CommonExceptions.h"
#include "Unit_DllLoader.h"
#include "Unit_EditorForm.h"
#include "Unit_KVGeologyAdapter.h"
#include "Unit_SoilsForm.h"
#include "Unit_SoilsWndController.h"
#include "uAppSettings.h"

namespace app {
namespace {

using common::IPtr;
using common::Make;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A number with two decimals and the Russian separator, computed here rather than by the program's converter.
std::string russian(double Value, int Digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Digits, Value);
  std::string result = text;
  for (char& c : result)
    if (c == '.') c = ',';
  return result;
}

IPtr<grunta::IGruntaLib> bindGrunta() {
  auto proc = reinterpret_cast<grunta::TCreateGruntaLib>(
      TDllLoader::GetInstance().GetFuncAddr("Grunta.dll", grunta::CreateGruntaLibName));
  return proc ? IPtr<grunta::IGruntaLib>::Adopt(proc()) : IPtr<grunta::IGruntaLib>();
}


void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SoilsForm : public ::testing::Test {
 protected:
  test::TRussianFormat Russian;
  test::TBoxesGuard Boxes;
  IPtr<core::TProject> Project = Make<core::TProject>();
  TProjectContainer Projects;
  TPlateAppContainer Apps;
  TGruntaContainer Grunta;
  IPtr<editor::TRecordingPlateApplication> Application = Make<editor::TRecordingPlateApplication>();
  IPtr<editor::TRecordingPainter> Painter = Make<editor::TRecordingPainter>();
  IPtr<TDataViewSettings> View = Make<TDataViewSettings>();
  editor::TInfroStructPack Pack;
  QWidget MainWindow;
  std::unique_ptr<TfrmSoils> Form;

  void SetUp() override {
    Projects.SetProject(Project);
    Application->Painter = Painter;
    Application->DataViewSettings = View;
    Apps.SetApplication(Application);
    Pack.ProjectContainer = &Projects;
    Pack.AppContainer = &Apps;
    Pack.GruntaContainer = &Grunta;
    MainWindow.setGeometry(100, 100, 1200, 800);
    Form = std::make_unique<TfrmSoils>(&MainWindow);
    Form->SetInfroStructPack(&Pack);
  }
  void TearDown() override {
    Form.reset();
    EXPECT_TRUE(Boxes.Shown.empty()) << "the soils window asks nothing";
  }

  IPtr<core::ISettingsSoil> Settings() { return Project->GetSettings()->GetSoil(); }
  IPtr<core::ISoilList> Soils() { return Project->GetModel()->GetGeology()->GetSoils(); }
  IPtr<core::ISoil> AddSoil(const std::string& IGE, const std::string& Name) {
    auto soil = AppendNewSoil(Soils());
    soil->SetIGE(IGE);
    soil->SetName(Name);
    return soil;
  }
  void Show() {
    Form->show();
    settle();
  }
  // The adapter the grid shows.
  IPtr<IKVGridData> Data() { return Form->drwgrdGeoTable->Data(); }
  std::string Cell(int32_t ACol, int32_t ARow) { return Data()->GetData(ACol, ARow); }
  void Write(int32_t ACol, int32_t ARow, const std::string& Text) { Data()->SetData(ACol, ARow, Text); }
  // Paints the preview now and gives the painter's calls of that paint.
  std::vector<std::string> PaintPreview() {
    Painter->ClearCalls();
    Form->pnlImage->grab();
    return Painter->Names();
  }
};

// ---------------------------------------------------------------------------------------------------------
// The table

TEST_F(SoilsForm, ColumnsFollowTheDensityAndSaturationTypes) {
  AddSoil("1", "Песок");
  const struct {
    core::TDensityType Density;
    core::TWeightSatType Saturation;
    int32_t Cols;
    const char *Header4, *Hint4, *Header5, *Hint5;
  } cases[] = {
      {core::dtWeight, core::wstAuto, 10, "γ, кН/м³", "Удельный вес, кН/м³", "e", "Коэффициент пористости"},
      {core::dtDensity, core::wstAuto, 10, "ρ, г/см³", "Плотность, г/см³", "e", "Коэффициент пористости"},
      {core::dtWeight, core::wstManual, 6, "γ, кН/м³", "Удельный вес, кН/м³", "γsat, кН/м³",
       "Удельный вес при полном водонасыщении, кН/м³"},
      {core::dtDensity, core::wstManual, 6, "ρ, г/см³", "Плотность, г/см³", "ρsat, г/см³",
       "Плотность при полном водонасыщении, г/см³"},
  };
  const std::vector<double> autoShares = {0.08, 0.22, 0.10, 0.07, 0.09, 0.07, 0.07, 0.07, 0.07, 0.12};
  const std::vector<double> manualShares = {0.12, 0.36, 0.12, 0.08, 0.13, 0.16};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Header4) + " " + c.Header5);
    Settings()->SetDensityType(c.Density);
    Settings()->SetWeightSatType(c.Saturation);
    auto adapter = Make<TKVGeologyAdapter>(&Pack, nullptr, nullptr);
    ASSERT_EQ(adapter->GetColCount(), c.Cols);
    EXPECT_EQ(adapter->GetRowCount(), 2);
    EXPECT_EQ(adapter->GetData(4, 0), c.Header4);
    EXPECT_EQ(adapter->GetCellHint(4, 0), c.Hint4);
    EXPECT_EQ(adapter->GetData(5, 0), c.Header5);
    EXPECT_EQ(adapter->GetCellHint(5, 0), c.Hint5);
    EXPECT_EQ(adapter->GetCellHint(4, 1), "") << "data cells have no hint";
    std::vector<double> shares;
    for (int32_t col = 0; col <= c.Cols; ++col) shares.push_back(adapter->GetColRelativeWidth(col));
    std::vector<double> expected = c.Saturation == core::wstAuto ? autoShares : manualShares;
    expected.push_back(0);
    EXPECT_EQ(shares, expected);
    if (c.Saturation == core::wstAuto) {
      // The computed saturated weight: same header, grey and read-only, as are the grey n and Sr.
      EXPECT_EQ(adapter->GetData(9, 0), c.Density == core::dtWeight ? "γsat, кН/м³" : "ρsat, г/см³");
      EXPECT_FALSE(adapter->GetCanEditCell(9, 1));
      for (int32_t col = 0; col < 10; ++col)
        EXPECT_EQ(adapter->GetCellBrush(col, 1).has_value(), col == 6 || col == 7 || col == 9) << col;
      EXPECT_EQ(adapter->GetCellBrush(6, 1)->color(), QColor(0xEA, 0xEA, 0xEA));
      EXPECT_FALSE(adapter->GetCellBrush(6, 0)) << "headers keep the grid's colour";
    }
  }
  auto adapter = Make<TKVGeologyAdapter>(&Pack, nullptr, nullptr);
  for (int32_t col = 0; col <= 8; ++col) EXPECT_TRUE(adapter->GetCanEditCell(col, 1)) << col;
  EXPECT_FALSE(adapter->GetCanEditCell(0, 0));
  // Column 1's data left-aligned, every other cell centred; margins 3, 3, 0, 0.
  uint32_t format = 0;
  adapter->GetTextFormat(1, 1, format);
  EXPECT_FALSE(format & painters::DT_CENTER);
  for (auto [col, row] : {std::pair{1, 0}, {0, 1}, {4, 1}}) {
    adapter->GetTextFormat(col, row, format);
    EXPECT_TRUE(format & painters::DT_CENTER) << col << ":" << row;
  }
  QMargins margins;
  adapter->GetCellMargins(2, 1, margins);
  EXPECT_EQ(margins, QMargins(3, 3, 0, 0));

  Projects.SetProject({});
  EXPECT_EQ(adapter->GetRowCount(), 0) << "no project, no rows";
}

TEST_F(SoilsForm, ASaturationTypeOutsideTheTwoIsRefused) {
  Settings()->SetWeightSatType(core::TWeightSatType(2));
  auto adapter = Make<TKVGeologyAdapter>(&Pack, nullptr, nullptr);
  for (auto [name, call] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"GetColCount", [&] { adapter->GetColCount(); }},
           {"GetColRelativeWidth", [&] { adapter->GetColRelativeWidth(0); }}}) {
    try {
      call();
      ADD_FAILURE() << name << " did not raise";
    } catch (const common::ECEInvalidValue& e) {
      EXPECT_EQ(std::string(e.what()), "Величина TKVGeologyAdapter." + name + ": FWeightSatType задана некорректно");
    }
  }
}

TEST_F(SoilsForm, EntriesStoreSIValues) {
  Settings()->SetDensityType(core::dtWeight);
  Settings()->SetWeightSatType(core::wstManual);
  const auto soil = AddSoil("1", "Суглинок");
  Show();
  using Getter = double (core::ISoil::*)();
  const struct {
    int32_t Col;
    const char* Text;
    Getter Get;
    double Stored;
    const char* Shown;
  } cases[] = {
      {2, "25", &core::ISoil::GetDefMod, 25e6, "25,0"},
      {2, "", &core::ISoil::GetDefMod, NaN, ""},
      {2, "abc", &core::ISoil::GetDefMod, NaN, ""},
      {3, "0,3", &core::ISoil::GetNu, 0.3, "0,30"},
      {3, "0,6", &core::ISoil::GetNu, 0.49, "0,49"},
      // An emptied ratio is unset like every other entry, not 0.49.
      {3, "", &core::ISoil::GetNu, NaN, ""},
      {4, "18,5", &core::ISoil::GetG, 18500, "18,5"},
      {5, "21", &core::ISoil::GetGSat, 21000, "21,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Col) + " '" + c.Text + "'");
    Write(c.Col, 1, c.Text);
    const double stored = ((*soil).*c.Get)();
    if (std::isnan(c.Stored))
      EXPECT_TRUE(std::isnan(stored)) << stored;
    else
      EXPECT_DOUBLE_EQ(stored, c.Stored);
    EXPECT_EQ(Cell(c.Col, 1), c.Shown);
  }
  Write(0, 1, "2а");
  Write(1, 1, "Глина тугопластичная");
  EXPECT_EQ(soil->GetIGE(), "2а");
  EXPECT_EQ(soil->GetName(), "Глина тугопластичная");

  // 18.5 kN/m³ shown as density: 18 500 / 9.81 / 1000 g/cm³.
  Write(4, 1, "18,5");
  Form->rgWeightUnits->Item(0)->click();
  EXPECT_EQ(Settings()->GetDensityType(), core::dtDensity);
  EXPECT_EQ(Cell(4, 0), "ρ, г/см³");
  EXPECT_EQ(Cell(4, 1), russian(18500 / 9.81 / 1000, 2));
  EXPECT_EQ(Cell(4, 1), "1,89");
  Write(4, 1, "2");
  EXPECT_DOUBLE_EQ(soil->GetG(), 2000 * 9.81);
  Write(5, 1, "2,1");
  EXPECT_DOUBLE_EQ(soil->GetGSat(), 2100 * 9.81);
  EXPECT_EQ(Cell(5, 1), "2,10");
}

TEST_F(SoilsForm, VoidRatioRefreshesTheComputedSaturatedWeight) {
  Settings()->SetDensityType(core::dtWeight);
  Settings()->SetWeightSatType(core::wstAuto);
  const auto soil = AddSoil("1", "Супесь");
  int32_t refreshes = 0;
  auto adapter = Make<TKVGeologyAdapter>(&Pack, nullptr, [&] { ++refreshes; });
  adapter->SetData(4, 1, "19");
  adapter->SetData(7, 1, "0,8");
  adapter->SetData(5, 1, "0,65");
  EXPECT_EQ(refreshes, 3) << "every physical value past ν repaints the derived ones";
  adapter->SetData(2, 1, "30");
  EXPECT_EQ(refreshes, 3) << "the modulus derives nothing";

  // Phase relations with γw = 9.81 kN/m³: n = e/(1+e), w = Sr·e·γw/((1+e)·γ − Sr·e·γw),
  // γsat = γ/(1+w) + e·γw/(1+e).
  const double g = 19, e = 0.65, sr = 0.8, gw = 9.81;
  const double w = sr * e * gw / ((1 + e) * g - sr * e * gw);
  const double gsat = g / (1 + w) + e * gw / (1 + e);
  EXPECT_EQ(adapter->GetData(6, 1), russian(e / (1 + e), 2));
  EXPECT_EQ(adapter->GetData(8, 1), russian(w, 2));
  EXPECT_EQ(adapter->GetData(9, 1), russian(gsat, 1));
  EXPECT_NEAR(soil->GetGSat(), gsat * 1000, 1e-6);
  adapter->SetData(9, 1, "30");
  EXPECT_EQ(adapter->GetData(9, 1), russian(gsat, 1)) << "the computed column takes no entry";
}

TEST_F(SoilsForm, PastedRowsBelowTheLastSoilBecomeSoils) {
  Show();
  ASSERT_FALSE(Form->drwgrdGeoTable->Editing()) << "an empty table is not edited";
  Form->drwgrdGeoTable->SetRow(1);
  Form->drwgrdGeoTable->SetCol(0);
  Form->drwgrdGeoTable->PasteText("1\tПесок\t40\r\n2\tГлина\t12\r\n");
  ASSERT_EQ(Soils()->GetCount(), 2);
  EXPECT_EQ(Soils()->GetItem(0)->GetName(), "Песок");
  EXPECT_EQ(Soils()->GetItem(1)->GetIGE(), "2");
  EXPECT_DOUBLE_EQ(Soils()->GetItem(1)->GetDefMod(), 12e6);
  EXPECT_EQ(Form->drwgrdGeoTable->RowCount(), 3);
  EXPECT_TRUE(Form->drwgrdGeoTable->Editing()) << "the pasted soils can be edited";
  EXPECT_EQ(Form->GetPreviewSoil(), Soils()->GetItem(0));

  // A row written below the table fills the gap with new soils; asking for fewer rows removes none.
  Write(2, 5, "7");
  ASSERT_EQ(Soils()->GetCount(), 5);
  EXPECT_EQ(Soils()->GetItem(2)->GetName(), "Грунт");
  EXPECT_DOUBLE_EQ(Soils()->GetItem(4)->GetDefMod(), 7e6);
  Data()->SetRowCount(2);
  EXPECT_EQ(Soils()->GetCount(), 5);
  Write(2, 0, "1");
  Write(2, -3, "1");
  EXPECT_EQ(Soils()->GetCount(), 5) << "headers and negative rows write nothing";

  // A pasted negative number is refused like a typed minus sign; the rest of the paste is written.
  const double nu = Soils()->GetItem(0)->GetNu();
  Form->drwgrdGeoTable->SetRow(1);
  Form->drwgrdGeoTable->SetCol(2);
  Form->drwgrdGeoTable->PasteText("-40\t-0,3\r\n17\t0,25\r\n");
  EXPECT_DOUBLE_EQ(Soils()->GetItem(0)->GetDefMod(), 40e6);
  EXPECT_EQ(Soils()->GetItem(0)->GetNu(), nu);
  EXPECT_DOUBLE_EQ(Soils()->GetItem(1)->GetDefMod(), 17e6);
  EXPECT_DOUBLE_EQ(Soils()->GetItem(1)->GetNu(), 0.25);
}

TEST_F(SoilsForm, NameColumnOffersTheCatalogueAndTakesATypedName) {
  EXPECT_FALSE(Make<TKVGeologyAdapter>(&Pack, nullptr, nullptr)->GetCellItemList(1, 1))
      << "without a soil types library the name is plain text";
  Grunta.SetGruntaLib(bindGrunta());
  ASSERT_TRUE(Grunta.GetGruntaLib());
  AddSoil("1", "Песок");
  Show();
  const auto list = Data()->GetCellItemList(1, 1);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetCount(), 23);
  EXPECT_TRUE(list->GetUserEdited());
  for (int32_t i = 0; i < 23; ++i) EXPECT_EQ(list->GetItem(i)->GetKey(), i);
  EXPECT_EQ(list->GetItem(0)->GetCaption(), "Насыпной");
  EXPECT_EQ(list->GetItem(22)->GetCaption(), "Глина текучая");
  EXPECT_FALSE(Data()->GetCellItemList(1, 0));
  EXPECT_FALSE(Data()->GetCellItemList(0, 1));

  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->drwgrdGeoTable->SetRow(1);
  Form->drwgrdGeoTable->SetCol(0);
  Form->drwgrdGeoTable->SetCol(1);
  TKVComboBox* combo = Form->drwgrdGeoTable->EditorCombo();
  ASSERT_TRUE(combo->isVisible());
  ASSERT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->count(), 23);
  // Typing replaces the name, as it replaces a number in the other cells («ГрунтСуглинок» was written).
  test::typeText(combo->lineEdit(), "Торф-1 (мой)");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Soils()->GetItem(0)->GetName(), "Торф-1 (мой)");
  // A cell left by the keyboard and entered again replaces as well.
  Form->drwgrdGeoTable->SetCol(2);
  Form->drwgrdGeoTable->SetCol(1);
  ASSERT_TRUE(combo->isVisible());
  test::typeText(combo->lineEdit(), "Мой грунт");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Soils()->GetItem(0)->GetName(), "Мой грунт");
}

// The first soil of a project, its name cell current as the window opens: a click on the cell did not open it
// while it was the only row, and the name typed was lost. Once open, «Песок» + Enter gave «Песок гравелистый»
// (and its hatch), «Супесь» gave «Супесь твердая»: the name typed is the name kept.
TEST_F(SoilsForm, TheOnlySoilsNameOpensOnAClickAndKeepsTheNameTyped) {
  Grunta.SetGruntaLib(bindGrunta());
  ASSERT_TRUE(Grunta.GetGruntaLib());
  AddSoil("1", "Грунт");
  const int32_t shading = Soils()->GetItem(0)->GetAdditionalParams()->GetShadingIndex();
  Show();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  TKVGrid* grid = Form->drwgrdGeoTable;
  TKVComboBox* combo = grid->EditorCombo();
  for (const char* typed : {"Песок", "Супесь"}) {
    SCOPED_TRACE(typed);
    grid->SetRow(1);
    grid->SetCol(1);
    // The list closed by a refresh of the table, the cell staying current.
    grid->SetData(grid->Data());
    ASSERT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    ASSERT_FALSE(combo->isVisible());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->currentIndex()).center());
    settle();
    ASSERT_TRUE(combo->isVisible()) << "the click opens the name";
    test::typeText(combo->lineEdit(), QString::fromUtf8(typed));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Soils()->GetItem(0)->GetName(), typed);
    EXPECT_EQ(Soils()->GetItem(0)->GetAdditionalParams()->GetShadingIndex(), shading);
  }
  Form->grab().save(RV_SCREENSHOT_DIR "/soils_window_typed_name.png");
}

// Soil names were cut in the table ("Песок средней кру"), and one a pixel narrower than its column got a row
// one line high while it was painted on two («Супесь пластичная»): at every width of the window every name
// shows whole in the cell as painted, its row as tall as the lines the name takes when broken between words.
TEST_F(SoilsForm, SoilNamesShowWholeInTheTable) {
  AddSoil("1", "Песок средней крупности");
  AddSoil("2", "Суглинок тугопластичный с включениями гравия");
  AddSoil("3", "Глина");
  AddSoil("4", "Супесь пластичная");
  Show();
  TKVGrid* grid = Form->drwgrdGeoTable;
  const QFontMetrics metrics = grid->fontMetrics();
  const int startWidth = Form->width();
  int32_t wrappedTwice = 0;
  for (int formWidth = startWidth - 60; formWidth <= startWidth + 60; ++formWidth) {
    Form->resize(formWidth, Form->height());
    Form->layout()->activate();
    grid->grab();  // the rows are fitted as the grid paints
    for (int32_t row = 1; row <= 4; ++row) {
      const QString name = QString::fromStdString(Cell(1, row));
      QMargins margins;
      if (const auto style = common::Supports<IKVGridStyleCell>(Data())) style->GetCellMargins(1, row, margins);
      const QRect cell = grid->visualRect(grid->model()->index(row, 1));
      const int width = cell.width() - margins.left() - margins.right();
      const int32_t lines = rvtest::WordWrappedLines(metrics, width, name);
      wrappedTwice += lines == 2;
      ASSERT_LE(lines * metrics.height(), cell.height() - margins.top() - margins.bottom())
          << name.toStdString() << " in " << width << " pixels, window " << formWidth;
    }
  }
  EXPECT_GT(wrappedTwice, 0);
  Form->resize(startWidth, Form->height());
  grid->grab();
  QDir().mkpath(RV_SCREENSHOT_DIR);
  Form->grab().save(RV_SCREENSHOT_DIR "/soils_form.png");
}

TEST_F(SoilsForm, NumericCellsRefuseTheMinusSignNameCellsTakeAnything) {
  AddSoil("1", "Песок");
  Show();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  const struct {
    int32_t Col;
    const char* Typed;
    const char* Expected;
  } cases[] = {{2, "-12.5", "12,5"}, {3, "-0,3", "0,3"}, {0, "-a1.5", "-a1.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Col);
    Form->drwgrdGeoTable->setFocus();
    Form->drwgrdGeoTable->SetRow(1);
    Form->drwgrdGeoTable->SetCol(c.Col);
    // The first key opens the cell's editor and goes into it; the rest go to the editor.
    const QString typed = c.Typed;
    test::typeText(Form->drwgrdGeoTable, typed.left(1));
    QLineEdit* editor = nullptr;
    for (auto* edit : Form->drwgrdGeoTable->viewport()->findChildren<QLineEdit*>())
      if (edit->isVisible()) editor = edit;
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, typed.mid(1));
    EXPECT_EQ(editor->text(), c.Expected);
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Switches and buttons

TEST_F(SoilsForm, SwitchesSetTheSettingsAndRebuildTheTable) {
  Settings()->SetDensityType(core::dtWeight);
  Settings()->SetWeightSatType(core::wstAuto);
  AddSoil("1", "Песок");
  Project->SetModified(false);
  Show();
  EXPECT_TRUE(Form->rgWeightUnits->Item(1)->isChecked());
  EXPECT_TRUE(Form->rgGsat->Item(0)->isChecked());
  EXPECT_FALSE(Project->GetModified()) << "showing writes nothing";

  // A choice that the project already holds changes nothing, not even the application's view.
  View->SetWeightDataType(wdtWeight);
  Settings()->SetDensityType(core::dtDensity);
  const auto shown = Data();
  Form->rgWeightUnits->Item(0)->click();
  EXPECT_EQ(View->GetWeightDataType(), wdtWeight);
  EXPECT_EQ(Data(), shown);

  Form->rgWeightUnits->Item(1)->click();
  EXPECT_EQ(View->GetWeightDataType(), wdtWeight);
  EXPECT_EQ(Settings()->GetDensityType(), core::dtWeight);
  EXPECT_NE(Data(), shown) << "a new adapter";

  // "Задать": six columns laid out anew by their shares.
  Form->rgGsat->Item(1)->click();
  EXPECT_EQ(Settings()->GetWeightSatType(), core::wstManual);
  settle();
  TKVGrid* grid = Form->drwgrdGeoTable;
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_NEAR(grid->ColWidths(1), 0.36 * grid->UsableWidth(), 1.0);
  Form->rgGsat->Item(0)->click();
  settle();
  EXPECT_EQ(grid->ColCount(), 10);
  EXPECT_NEAR(grid->ColWidths(1), 0.22 * grid->UsableWidth(), 1.0);
  EXPECT_TRUE(Project->GetModified());
}

TEST_F(SoilsForm, LoadingTheSwitchesFromAnotherProjectWritesNothing) {
  Settings()->SetWeightSatType(core::wstManual);
  Show();
  EXPECT_TRUE(Form->rgGsat->Item(1)->isChecked());
  Form->SetCanBeClosed(true);
  Form->close();

  auto other = Make<core::TProject>();
  other->GetSettings()->GetSoil()->SetWeightSatType(core::wstAuto);
  other->GetSettings()->GetSoil()->SetDensityType(core::dtDensity);
  other->SetModified(false);
  Projects.SetProject(other);
  View->SetWeightDataType(wdtWeight);
  Show();
  EXPECT_TRUE(Form->rgGsat->Item(0)->isChecked());
  EXPECT_TRUE(Form->rgWeightUnits->Item(0)->isChecked());
  EXPECT_EQ(other->GetSettings()->GetSoil()->GetWeightSatType(), core::wstAuto);
  EXPECT_FALSE(other->GetModified());
  EXPECT_EQ(View->GetWeightDataType(), wdtWeight) << "the application's view is the user's, not the project's";
  EXPECT_EQ(Data()->GetColCount(), 10);
}

TEST_F(SoilsForm, ButtonsEditTheSoilListWithoutAsking) {
  Show();
  TKVGrid* grid = Form->drwgrdGeoTable;
  Form->btnAdd->click();
  Form->btnAdd->click();
  ASSERT_EQ(Soils()->GetCount(), 2);
  EXPECT_EQ(Soils()->GetItem(1)->GetName(), "Грунт");
  EXPECT_EQ(grid->Row(), 2) << "the current row moves to the new soil";
  EXPECT_TRUE(grid->Editing());
  EXPECT_EQ(Form->GetPreviewSoil(), Soils()->GetItem(1));

  Soils()->GetItem(0)->SetIGE("первый");
  grid->SetRow(1);
  EXPECT_EQ(Form->GetPreviewSoil(), Soils()->GetItem(0)) << "selecting a row shows its soil";
  Form->btnDel->click();
  ASSERT_EQ(Soils()->GetCount(), 1);
  EXPECT_EQ(Soils()->GetItem(0)->GetIGE(), "");

  Form->btnAdd->click();
  Form->btnClear->click();
  EXPECT_EQ(Soils()->GetCount(), 0);
  EXPECT_FALSE(grid->Editing());
  Form->btnDel->click();
  EXPECT_EQ(Soils()->GetCount(), 0);

  // The last soil deleted: editing off and a blank preview.
  Form->btnAdd->click();
  ASSERT_TRUE(Form->GetPreviewSoil());
  Form->btnDel->click();
  EXPECT_FALSE(grid->Editing());
  EXPECT_FALSE(Form->GetPreviewSoil());
  EXPECT_EQ(PaintPreview(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));

  for (const std::string& call : Application->Calls) EXPECT_EQ(call, "CreatePainter(1)") << "no question asked";

  // Without a project the buttons do nothing.
  Projects.SetProject({});
  for (QToolButton* button : {Form->btnAdd, Form->btnDel, Form->btnClear, Form->btnShadingIndexNext}) button->click();
  EXPECT_EQ(Soils()->GetCount(), 0);
}

// The tool buttons take no focus, so a cell's editor may still be open when one of them changes the list.
TEST_F(SoilsForm, AnOpenCellEditorEndsInItsOwnSoilBeforeTheListChanges) {
  AddSoil("1", "Песок")->SetDefMod(40e6);
  AddSoil("2", "Глина")->SetDefMod(12e6);
  AddSoil("3", "Суглинок")->SetDefMod(20e6);
  Show();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  TKVGrid* grid = Form->drwgrdGeoTable;
  const auto typeIntoCell = [&](int32_t ARow, const QString& Text) {
    grid->setFocus();
    grid->SetRow(ARow);
    grid->SetCol(2);
    test::typeText(grid, Text.left(1));
    QLineEdit* editor = nullptr;
    for (auto* edit : grid->viewport()->findChildren<QLineEdit*>())
      if (edit->isVisible()) editor = edit;
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, Text.mid(1));
  };

  // The second soil is deleted while its modulus is being typed; the third takes its row.
  typeIntoCell(2, "99");
  QTest::mouseClick(Form->btnDel, Qt::LeftButton);
  grid->SetRow(1);
  settle();
  ASSERT_EQ(Soils()->GetCount(), 2);
  EXPECT_EQ(Soils()->GetItem(1)->GetName(), "Суглинок");
  EXPECT_DOUBLE_EQ(Soils()->GetItem(1)->GetDefMod(), 20e6) << "the deleted soil's entry stays with it";

  // A soil added while the first one's modulus is typed: the entry is the first soil's.
  typeIntoCell(1, "77");
  QTest::mouseClick(Form->btnAdd, Qt::LeftButton);
  settle();
  ASSERT_EQ(Soils()->GetCount(), 3);
  EXPECT_DOUBLE_EQ(Soils()->GetItem(0)->GetDefMod(), 77e6);
  EXPECT_EQ(Soils()->GetItem(2)->GetName(), "Грунт");

  // Clearing while typing leaves no soil behind.
  typeIntoCell(3, "5");
  QTest::mouseClick(Form->btnClear, Qt::LeftButton);
  grid->SetRow(1);
  settle();
  EXPECT_EQ(Soils()->GetCount(), 0);
}

TEST_F(SoilsForm, ShadingButtonsStepTheIndexAndRepaint) {
  AddSoil("1", "Песок");
  const auto clay = AddSoil("2", "Глина");
  clay->GetAdditionalParams()->SetShadingIndex(1);
  Show();
  Form->drwgrdGeoTable->SetRow(2);
  for (auto [button, expected] : {std::pair{Form->btnShadingIndexPrev, 0}, {Form->btnShadingIndexPrev, -1},
                                  {Form->btnShadingIndexNext, 0}, {Form->btnShadingIndexNext, 1}}) {
    Painter->ClearCalls();
    button->click();
    EXPECT_EQ(clay->GetAdditionalParams()->GetShadingIndex(), expected);
    settle();
    ASSERT_EQ(Painter->Count("DrawSoilLayer"), 1) << "the click repainted the preview";
  }
  const auto& draw = Painter->Calls.at(1);
  ASSERT_EQ(draw.Name, "DrawSoilLayer");
  EXPECT_EQ(draw.Args, std::vector<double>{1});
  EXPECT_EQ(draw.Texts, (std::vector<std::string>{"2", "Глина"}));
  EXPECT_EQ(Soils()->GetItem(0)->GetAdditionalParams()->GetShadingIndex(), 0) << "the other soil keeps its own";
}

// ---------------------------------------------------------------------------------------------------------
// Preview

TEST_F(SoilsForm, PreviewDrawsTheShownSoilInTheUnitSquare) {
  const auto soil = AddSoil("3б", "Песок пылеватый");
  soil->GetAdditionalParams()->SetShadingIndex(7);
  Show();
  EXPECT_EQ(PaintPreview(), (std::vector<std::string>{"BeginPaint", "DrawSoilLayer", "EndPaint"}));
  const auto& draw = Painter->Calls[1];
  EXPECT_EQ(draw.Texts, (std::vector<std::string>{"3б", "Песок пылеватый"}));
  EXPECT_EQ(draw.Args, std::vector<double>{7});
  const auto outline = common::Supports<common::IKVPointList>(draw.Objects.at(0));
  ASSERT_TRUE(outline);
  ASSERT_EQ(outline->GetCount(), 4);
  const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(outline->GetItem(i)->GetX(), square[i][0]) << i;
    EXPECT_EQ(outline->GetItem(i)->GetY(), square[i][1]) << i;
  }
  // Bound once to the preview's pixels and the square with its margin; made once and kept.
  EXPECT_EQ(Painter->GetViewportWnd(), Form->pnlImage);
  EXPECT_EQ(Painter->GetViewportX2(), 95);
  EXPECT_EQ(Painter->GetViewportY2(), 95);
  EXPECT_EQ(Painter->GetViewportX1(), 0);
  EXPECT_EQ(Painter->GetRealX1(), -0.01);
  EXPECT_EQ(Painter->GetRealY1(), -0.01);
  EXPECT_EQ(Painter->GetRealX2(), 1.01);
  EXPECT_EQ(Painter->GetRealY2(), 1.01);
  PaintPreview();
  EXPECT_EQ(Application->Calls, std::vector<std::string>{"CreatePainter(1)"});
  EXPECT_EQ(Form->GetPainter().get(), static_cast<common::IRuvoltPainter*>(Painter.get()));

  // FreeInterfaceLinks lets the painter go.
  Form->FreeInterfaceLinks();
  EXPECT_FALSE(Form->GetPainter());
  EXPECT_FALSE(Data());
}

TEST_F(SoilsForm, WithoutAPlanPainterThePreviewStaysBlank) {
  AddSoil("1", "Песок");
  // A base painter that is no plan painter is not drawn with.
  auto basePainter = Make<editor::TRecordingPainter>();
  basePainter->AnswersRuvoltPainter = false;
  for (const auto& painter : {IPtr<common::IBasePainter>(), IPtr<common::IBasePainter>(basePainter)}) {
    Application->Painter = painter;
    TfrmSoils form(&MainWindow);
    form.SetInfroStructPack(&Pack);
    form.show();
    settle();
    form.pnlImage->grab();
    EXPECT_FALSE(form.GetPainter());
    EXPECT_TRUE(basePainter->Calls.empty());
    EXPECT_TRUE(Painter->Calls.empty());
  }
}

// ---------------------------------------------------------------------------------------------------------
// The window and the editor's soils window controller

TEST_F(SoilsForm, ClosesOnlyWhenTheEditorAllowsIt) {
  EXPECT_EQ(Form->windowTitle(), "Грунты");
  EXPECT_EQ(Form->size(), QSize(702, 233));
  EXPECT_EQ(Form->minimumWidth(), 650);
  EXPECT_TRUE(Form->windowFlags().testFlag(Qt::Tool)) << "kept on top of the main window";
  AddSoil("1", "Песок");

  editor::TProgramForms::SetSoilsForm(Form.get());
  editor::TCommunicator comm;
  int32_t quits = 0;
  {
    editor::TSoilsTableWndController ctrl(&Pack);
    struct TQuitCounter : editor::TSubscriber {
      editor::TCommunicator* Comm;
      int32_t* Quits;
      void ProcessNotification() override {
        if (Comm->GetNotification() == editor::ntQuit) ++*Quits;
      }
    } counter;
    counter.Comm = &comm;
    counter.Quits = &quits;
    comm.Subscribe(&counter);
    ctrl.Activate(&comm);
    settle();
    ASSERT_TRUE(Form->isVisible());
    EXPECT_EQ(Data()->GetRowCount(), 2);
    EXPECT_EQ(Form->frameGeometry().center(), MainWindow.frameGeometry().center()) << "centred on the main window";

    Form->close();
    EXPECT_EQ(quits, 1) << "the try-close handler was called";
    EXPECT_TRUE(Form->isVisible());

    ctrl.DeActivate();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->focusWidget(), Form->btnAdd);
    EXPECT_FALSE(Form->GetPreviewSoil());
    comm.DeSubscribe(&counter);
  }
  EXPECT_FALSE(Form->GetInfroStructPack()) << "the controller's end frees the window's links";
  EXPECT_FALSE(Data());
  editor::TProgramForms::Clear();
}

}  // namespace
}  // namespace app
