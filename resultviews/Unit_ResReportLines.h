// The text of the results summary: per plate its settlements, forces, area, mean pressure and compressible
// depths, or the errors of the scheme check. The text goes line by line into a sink, so that the report
// panel and the printed report write the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RuvoltCore.Lib.h"

namespace resultviews {

enum TParamLineType : int32_t {
  ltUnknown,
  ltSmax,
  ltSmin,
  ltdS_dL,
  ltF,
  ltMx,
  ltMy,
  ltHmin,
  ltHmax,
  ltSquare,
  ltMedPress,
  ltEmpty,
  // The mean settlement of the plate over its area.
  ltSavg
};

struct TLineRec {
  bool Visible = false;
  std::string Parameter;
  std::string Value;
  bool Bold = false;

  void Clear() {
    Visible = false;
    Bold = false;
    Value.clear();
  }
  // The caption, then one tab for a bold line and two otherwise, then the value.
  std::string CreateLine() const { return Parameter + (Bold ? "\t" : "\t\t") + Value; }
};

// The caption of a line type, 19 characters (not bytes) wide; empty for ltUnknown and ltEmpty.
std::string ParamLineCaption(TParamLineType ParamLineType);
// The value with its unit as the line type shows it, numbers in the module's number format; a value that
// rounds to zero has no minus sign.
std::string ParamLineValue(TParamLineType ParamLineType, double Value);
// The line above a plate's settlements: the name of the result field they are taken from.
std::string PlateSettlementHeading();
// True for a plate that nothing loads (the summary's note says so): it has no compressible depth, which the
// fields and the epures leave blank, whatever depth the soil's table under it holds.
bool IsUnloadedPlate(const common::IPtr<core::IRuvoltProject>& Project, int32_t PlateIndex);
// What is said first of results that their calculation did not finish (stopped by the user, out of iterations,
// not converged), so that they are never read as a finished calculation's; empty for finished results.
std::string UnfinishedResultsNote(const common::IPtr<core::IResults>& Results);

// The notices the calculation left with its results about plate Plate (a mesh that makes its settlement a few
// per cent low), each a whole text, in their order; they never stopped the calculation.
std::vector<std::string> PlateNotices(const common::IPtr<core::IResults>& Results,
                                      const common::IPtr<core::IPlate>& Plate);

class TResReportLines : public std::vector<TLineRec> {
 public:
  // Nothing for a NaN value.
  void AddDataLine(TParamLineType ParamLineType, bool Bold, double Value);
  void AddString(const std::string& Line, bool Bold);
};

// Where the report's lines go. A line may hold several lines of text (the error text).
class IReportSink {
 public:
  virtual ~IReportSink() = default;
  virtual void AddLine(const std::string& Line, bool Bold) = 0;
};

// The writers of the report text.
class TResReportWriter {
 public:
  explicit TResReportWriter(IReportSink& Sink) : FSink(Sink) {}
  virtual ~TResReportWriter() = default;
  // The whole text: nothing without a project; the results when they are valid, otherwise the errors.
  void Write(const common::IPtr<core::IRuvoltProject>& Project);
  void WriteResults(const common::IPtr<core::IRuvoltProject>& Project);
  void WriteErrors(const common::IPtr<core::IRuvoltProject>& Project);
  // The printed report adds its pictures after each plate.
  virtual void WritePlate(const common::IPtr<core::IRuvoltProject>& Project, int32_t Index,
                          const common::IPtr<core::IPlate>& Plate);
  // False when plate Index has no summary. The mean pressure is left out for a plate whose area is not
  // above 0.
  bool FillPlateLines(const common::IPtr<core::IRuvoltProject>& Project, int32_t Index,
                      const common::IPtr<core::IPlate>& Plate, TResReportLines& Lines);

 protected:
  // The summary of plate Index from the results manager; nil when there is none.
  virtual common::IPtr<core::IResultsPlateAreaSummary> PlateSummary(const common::IPtr<core::IRuvoltProject>& Project,
                                                                    int32_t Index);

 private:
  IReportSink& FSink;
};

}  // namespace resultviews
