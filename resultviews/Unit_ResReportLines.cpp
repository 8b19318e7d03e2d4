/*
 * Builds the text of the results summary and sends it line by line to the sink. Write chooses
 * between the results and the error text; WriteResults walks the plates, and WritePlate gathers
 * one plate's lines through FillPlateLines before any of them reaches the sink. Each data line
 * joins a caption of fixed width with a value already converted to its display unit, and NaN
 * values drop out on the way. Notes about unfinished results, covered or unloaded plates and hints
 * from the calculation are placed ahead of the numbers they qualify.
 */
#include "Unit_ResReportLines.h"

#include <cmath>

#include "Common.FormatSettings.h"
#include "Common.Helper.Str.h"
#include "RuvoltCore.PlateHolder.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "Unit_ResFieldSceneSettings.h"

namespace resultviews {

namespace {

// Pads Text with spaces to Width characters, counting UTF-8 code points.
std::string padded(std::string Text, size_t Width) {
  // Bytes of the form 10xxxxxx continue a character, so only the others count. A Cyrillic letter
  // takes two bytes: "  Площадь" is 16 bytes but 9 characters, and for a width of 19 it gets 10
  // spaces. Counting bytes would give it 3 and break the alignment.
  size_t chars = 0;
  for (const char c : Text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  if (chars < Width) Text.append(Width - chars, ' ');
  return Text;
}

std::string bigForce(double Value, const char* Mega, const char* Kilo) {
  if (std::fabs(Value) > 1000000) return common::FormatFS(std::string("%.2f") + Mega, Value / 1000000);
  return common::FormatFS(std::string("%.2f") + Kilo, Value / 1000);
}

// Values arrive in base units and are scaled here only: a settlement of 0.0123 m becomes 1.23 cm,
// a pressure of 250000 Pa becomes 0.25 MPa. A new line type needs a case here and one in
// ParamLineCaption.
std::string valueText(TParamLineType ParamLineType, double Value) {
  switch (ParamLineType) {
    case ltSmax:
    case ltSmin:
    case ltSavg: return common::FormatFS("%.2f см", Value * 100);
    case ltdS_dL: return common::FormatFS("%.4f", Value);
    case ltF: return bigForce(Value, " МН", " кН");
    case ltMx:
    case ltMy: return bigForce(Value, " МН·м", " кН·м");
    case ltHmin:
    case ltHmax: return common::FormatFS("%.2f м", Value);
    case ltSquare: return common::FormatFS("%.2f м² ", Value);
    case ltMedPress: return common::FormatFS("%.2f МПа ", Value / 1000000);
    case ltUnknown:
    case ltEmpty: return {};
  }
  // The switch has no default; a number outside the enumerators ends here with an empty text.
  return {};
}

}  // namespace

// The title is read from the table of result kinds, so the heading follows any change of the
// field's name there.
std::string PlateSettlementHeading() {
  return std::string("Осадки по полю «") + ResFieldKind(fdtPlateSettlement).Title + "»:";
}

// The core's note is the criterion, so this answer and the note printed by WritePlate agree. A
// negative index (no plate) and a project without a model give false before the core is asked.
bool IsUnloadedPlate(const common::IPtr<core::IRuvoltProject>& Project, int32_t PlateIndex) {
  const common::IPtr<core::IModel> model = Project ? Project->GetModel() : nullptr;
  return PlateIndex >= 0 && model &&
         !core::UnloadedPlateNote(Project->GetResults(), model->GetPlates(), PlateIndex).empty();
}

std::string UnfinishedResultsNote(const common::IPtr<core::IResults>& Results) {
  if (!Results) return {};
  // Missing results and crNotCalculated give no note, just like valid ones: an empty text alone
  // does not prove that a calculation was finished.
  switch (Results->GetCalcResult()) {
    case core::crTerminated: return "ВНИМАНИЕ! Расчет остановлен пользователем. Результаты расчета неполные.";
    case core::crCycled:
      return "ВНИМАНИЕ! Превышено максимальное число итераций: результаты расчета не сошлись.";
    case core::crUnconverged:
      return "ВНИМАНИЕ! Расчет не доведён до сходимости. Результаты расчета недействительны.";
    case core::crNotCalculated:
    case core::crValid: break;
  }
  return {};
}

std::vector<std::string> PlateNotices(const common::IPtr<core::IResults>& Results,
                                      const common::IPtr<core::IPlate>& Plate) {
  std::vector<std::string> result;
  const common::IPtr<core::ISchemeCheckerEventList> events = Results ? Results->GetEvents() : nullptr;
  if (!events || !Plate) return result;
  for (const auto& event : events->ToArray()) {
    // Only hints are collected; events of other classes are passed over.
    if (!event || event->GetEventClass() != core::scecHint) continue;
    const common::IPtr<core::ISCEventText> text = common::Supports<core::ISCEventText>(event);
    const common::IPtr<common::IModelObjectList> objs = event->GetEvilObjects();
    if (!text || !objs) continue;
    // The list holds model objects while Plate is a plate interface, so both go through
    // common::Identity before they are compared. The break keeps a notice single even if its event
    // lists the plate twice.
    for (const auto& obj : objs->ToArray())
      if (common::Identity(obj) == common::Identity(Plate)) {
        result.push_back(text->GetText());
        break;
      }
  }
  return result;
}

std::string ParamLineCaption(TParamLineType ParamLineType) {
  const char* text = "";
  switch (ParamLineType) {
    case ltSmax: text = "  Макс. осадка"; break;
    case ltSmin: text = "  Мин. осадка"; break;
    case ltSavg: text = "  Средн. осадка"; break;
    case ltdS_dL: text = "  Отн. разн. осадок"; break;
    case ltF: text = "  Сумм. сила"; break;
    case ltMx: text = "  Сумм. момент Mx"; break;
    case ltMy: text = "  Сумм. момент My"; break;
    case ltHmin: text = "  Минимальная"; break;
    case ltHmax: text = "  Максимальная"; break;
    case ltSquare: text = "  Площадь"; break;
    case ltMedPress: text = "  Средн. давление"; break;
    case ltUnknown:
    case ltEmpty: return {};
  }
  // The longest caption, "  Отн. разн. осадок", has exactly 19 characters. Padding does not
  // shorten, so a longer new caption would stick out of the column unless this width grows with
  // it.
  return padded(text, 19);
}

std::string ParamLineValue(TParamLineType ParamLineType, double Value) {
  return common::WithoutNegativeZero(valueText(ParamLineType, Value));
}

void TResReportLines::AddDataLine(TParamLineType ParamLineType, bool Bold, double Value) {
  // This test lets FillPlateLines hand over summary values without checking each one; a missing
  // value costs its own line and no other.
  if (std::isnan(Value)) return;
  TLineRec rec;
  rec.Clear();
  rec.Bold = Bold;
  rec.Parameter = ParamLineCaption(ParamLineType);
  rec.Value = ParamLineValue(ParamLineType, Value);
  push_back(rec);
}

// The text takes the caption's place and the value stays empty. CreateLine still adds its tabs, so
// an empty string gives a line of tabs that acts as a spacer.
void TResReportLines::AddString(const std::string& Line, bool Bold) {
  TLineRec rec;
  rec.Clear();
  rec.Parameter = Line;
  rec.Bold = Bold;
  push_back(rec);
}

void TResReportWriter::Write(const common::IPtr<core::IRuvoltProject>& Project) {
  if (!Project) return;
  const common::IPtr<core::IResults> results = Project->GetResults();
  // Missing results go the same way as invalid ones, to the error text.
  if (results && results->GetIsValid())
    WriteResults(Project);
  else
    WriteErrors(Project);
}

void TResReportWriter::WriteErrors(const common::IPtr<core::IRuvoltProject>& Project) {
  FSink.AddLine("Возникли следующие ошибки:", true);
  const common::IPtr<core::IResults> results = Project ? Project->GetResults() : nullptr;
  const common::IPtr<core::IResultsManager> manager = results ? results->GetResultsManager() : nullptr;
  // The second line is written even when there is no manager to ask; it is then empty.
  FSink.AddLine(manager ? manager->GetErrorText() : std::string(), false);
}

void TResReportWriter::WriteResults(const common::IPtr<core::IRuvoltProject>& Project) {
  FSink.AddLine("      РЕЗУЛЬТАТЫ РАСЧЕТА", true);
  const common::IPtr<core::IResults> results = Project ? Project->GetResults() : nullptr;
  // The warning stands directly under the title, before any plate, and is written even if the
  // validity test below ends the report.
  if (const std::string note = UnfinishedResultsNote(results); !note.empty()) FSink.AddLine(note, true);
  FSink.AddLine("", true);
  if (!results || !results->GetIsValid()) return;
  const common::IPtr<core::IPlateList> plates = Project->GetModel()->GetPlates();
  for (int32_t i = 0; i < results->GetPlateCount(); ++i) {
    const common::IPtr<core::IPlate> plate =
        plates && i < plates->GetCount() ? plates->GetItem(i) : common::IPtr<core::IPlate>();
    // Result indices and plate indices run in parallel, so the first index without a plate in the
    // model ends the walk.
    if (!plate) break;
    if (i > 0) {
      FSink.AddLine(std::string(47, '_'), false);
      FSink.AddLine("", false);
    }
    WritePlate(Project, i, plate);
  }
}

void TResReportWriter::WritePlate(const common::IPtr<core::IRuvoltProject>& Project, int32_t Index,
                                  const common::IPtr<core::IPlate>& Plate) {
  TResReportLines lines;
  // The lines are gathered first because the outcome decides what is written: the full block, a
  // caption with the note for a covered plate, or nothing when there is no such note either.
  if (!FillPlateLines(Project, Index, Plate, lines)) {
    // A plate inside another has no results of its own: the report still names it and says where they are.
    const common::IPtr<core::IModel> model = Project ? Project->GetModel() : nullptr;
    if (const std::string note =
            core::CoveredPlateNote(Project ? Project->GetResults() : nullptr, model ? model->GetPlates() : nullptr, Index);
        !note.empty()) {
      FSink.AddLine(Plate ? Plate->GetShortCaption() : std::string(), true);
      FSink.AddLine(note, false);
    }
    return;
  }
  FSink.AddLine(Plate ? Plate->GetShortCaption() : std::string(), true);
  const common::IPtr<core::IModel> model = Project ? Project->GetModel() : nullptr;
  // From here on Project is used without a test, relying on FillPlateLines having failed without
  // one. An override of PlateSummary must therefore keep returning nil when there is no project.
  if (const std::string note =
          core::UnloadedPlateNote(Project->GetResults(), model ? model->GetPlates() : nullptr, Index);
      !note.empty())
    FSink.AddLine(note, false);
  for (const std::string& notice : PlateNotices(Project->GetResults(), Plate)) FSink.AddLine(notice, false);
  for (const TLineRec& line : lines) FSink.AddLine(line.CreateLine(), line.Bold);
}

common::IPtr<core::IResultsPlateAreaSummary> TResReportWriter::PlateSummary(
    const common::IPtr<core::IRuvoltProject>& Project, int32_t Index) {
  const common::IPtr<core::IResults> results = Project ? Project->GetResults() : nullptr;
  const common::IPtr<core::IResultsManager> manager = results ? results->GetResultsManager() : nullptr;
  return manager ? manager->GetPlateSummary(Index) : common::IPtr<core::IResultsPlateAreaSummary>();
}

bool TResReportWriter::FillPlateLines(const common::IPtr<core::IRuvoltProject>& Project, int32_t Index,
                                      const common::IPtr<core::IPlate>& Plate, TResReportLines& Lines) {
  const common::IPtr<core::IResultsPlateAreaSummary> summary = PlateSummary(Project, Index);
  // Lines is untouched on failure; on success the new lines are appended to whatever it already
  // holds.
  if (!summary) return false;
  // The settlements are those of the plate, which the window shows as a field of its own: the heading names
  // it, so that they are not read against the soil settlement shown after a calculation.
  Lines.AddString(PlateSettlementHeading(), false);
  Lines.AddDataLine(ltSmax, true, summary->GetSpMax());
  Lines.AddDataLine(ltSmin, false, summary->GetSpMin());
  Lines.AddDataLine(ltSavg, true, summary->GetSpAvg());
  Lines.AddDataLine(ltdS_dL, true, summary->GetSpGrd());
  Lines.AddString("", false);
  Lines.AddDataLine(ltF, false, summary->GetFz());
  if (Plate) {
    const double area = Plate->GetArea();
    Lines.AddDataLine(ltSquare, false, area);
    // A plate without area has no mean pressure.
    if (area > 0) Lines.AddDataLine(ltMedPress, false, summary->GetFz() / area);
  }
  Lines.AddDataLine(ltMx, false, summary->GetMx());
  Lines.AddDataLine(ltMy, false, summary->GetMy());
  // A plate without a compressible depth (one that nothing loads) has no heading of depths either.
  if (!std::isnan(summary->GetHMin()) || !std::isnan(summary->GetHMax())) {
    Lines.AddString("", false);
    Lines.AddString("Глубины сжимаемой толщи:", false);
    // One NaN depth removes only its own line; the heading stays as long as the other depth
    // exists.
    Lines.AddDataLine(ltHmin, false, summary->GetHMin());
    Lines.AddDataLine(ltHmax, false, summary->GetHMax());
  }
  return true;
}

}  // namespace resultviews
