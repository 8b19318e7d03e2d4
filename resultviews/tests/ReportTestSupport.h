// The results summary of a plate as a test gives it, and a report writer that takes its summaries from the
// test; a sink that records the lines.
#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Unit_ResReportLines.h"

namespace resultviews::test {

class TFixedSummary : public common::TInterfacedObject, public virtual core::IResultsPlateAreaSummary {
 public:
  RV_INTERFACES(TInterfacedObject, IResultsPlateAreaSummary)
  double SpMin = 0.01, SpMax = 0.02, SpAvg = 0.0137, SpGrd = 0.0012, HMin = 5, HMax = 7, Fz = 1500000, Mx = 2000, My = -3000000;
  double GetSgMin() override { return 0; }
  double GetSgMax() override { return 0; }
  double GetSgAvg() override { return 0; }
  double GetSgGrd() override { return 0; }
  double GetSpMin() override { return SpMin; }
  double GetSpMax() override { return SpMax; }
  double GetSpAvg() override { return SpAvg; }
  double GetSpGrd() override { return SpGrd; }
  double GetHMin() override { return HMin; }
  double GetHMax() override { return HMax; }
  double GetHAvg() override { return 0; }
  double GetFz() override { return Fz; }
  double GetMx() override { return Mx; }
  double GetMy() override { return My; }
};

struct TSinkLine {
  std::string Text;
  bool Bold;
  bool operator==(const TSinkLine&) const = default;
};

class TRecordingSink : public IReportSink {
 public:
  std::vector<TSinkLine> Lines;
  void AddLine(const std::string& Line, bool Bold) override { Lines.push_back({Line, Bold}); }
};

class TFixedSummaryWriter : public TResReportWriter {
 public:
  using TResReportWriter::TResReportWriter;
  std::map<int32_t, common::IPtr<core::IResultsPlateAreaSummary>> Summaries;

 protected:
  common::IPtr<core::IResultsPlateAreaSummary> PlateSummary(const common::IPtr<core::IRuvoltProject>&,
                                                            int32_t Index) override {
    const auto it = Summaries.find(Index);
    return it == Summaries.end() ? nullptr : it->second;
  }
};

}  // namespace resultviews::test
