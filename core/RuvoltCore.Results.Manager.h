// The queries of the result views: what lies at a point, the checker's texts and the summary of a plate.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Results.PointIndex.h"
#include "RuvoltCore.SchemeChecker.Messager.h"

namespace core {

class TResultsPlateAreaSummary : public common::TInterfacedObject, public virtual IResultsPlateAreaSummary {
 public:
  TResultsPlateAreaSummary(double ASgMin, double ASgMax, double ASgAvg, double ASgGrd, double ASpMin, double ASpMax,
                           double ASpAvg, double ASpGrd, double AHMin, double AHMax, double AHAvg, double AFz,
                           double AMx, double AMy)
      : FSgMin(ASgMin), FSgMax(ASgMax), FSgAvg(ASgAvg), FSgGrd(ASgGrd), FSpMin(ASpMin), FSpMax(ASpMax),
        FSpAvg(ASpAvg), FSpGrd(ASpGrd), FHMin(AHMin), FHMax(AHMax), FHAvg(AHAvg), FFz(AFz), FMx(AMx), FMy(AMy) {}
  RV_INTERFACES(TInterfacedObject, IResultsPlateAreaSummary)

  double GetSgMin() override { return FSgMin; }
  double GetSgMax() override { return FSgMax; }
  double GetSgAvg() override { return FSgAvg; }
  double GetSgGrd() override { return FSgGrd; }
  double GetSpMin() override { return FSpMin; }
  double GetSpMax() override { return FSpMax; }
  double GetSpAvg() override { return FSpAvg; }
  double GetSpGrd() override { return FSpGrd; }
  double GetHMin() override { return FHMin; }
  double GetHMax() override { return FHMax; }
  double GetHAvg() override { return FHAvg; }
  double GetFz() override { return FFz; }
  double GetMx() override { return FMx; }
  double GetMy() override { return FMy; }

 private:
  double FSgMin, FSgMax, FSgAvg, FSgGrd, FSpMin, FSpMax, FSpAvg, FSpGrd, FHMin, FHMax, FHAvg, FFz, FMx, FMy;
};

// Minimum, maximum and mean of an array. Minimum and maximum are taken over the values that are numbers
// (NaN when none is); the mean is the plain sum over the count, so one NaN value makes it NaN. All NaN for an
// empty array.
struct TResultsStatistics {
  double Min = std::numeric_limits<double>::quiet_NaN();
  double Max = std::numeric_limits<double>::quiet_NaN();
  double Avg = std::numeric_limits<double>::quiet_NaN();
  static TResultsStatistics Of(const std::vector<double>& Values);
};

// The mean of a settlement field over a plate: its integral over the triangles of the plate's meshes, divided
// by their area, so that the mesh does not decide it (a node mean weighs a strip of small triangles as much as
// the rest of the plate). Add takes the node values of one mesh, by linear shape functions; with rotations
// (about X and about Y per node, the finite-element plate's other degrees of freedom) by that plate element's
// cubic shape functions, which give a plane the same integral. A triangle with a node outside the values is
// left out; a value NaN that a triangle takes makes the mean NaN. Meshes without area give the plain mean of
// their values.
class TResultsAreaMean {
 public:
  void Add(const IPtr<IResultsMesh>& Mesh, const std::vector<double>& Values,
           const std::vector<double>* RotationsX = nullptr, const std::vector<double>* RotationsY = nullptr);
  double Mean() const;
  static double Of(const IPtr<IResultsMesh>& Mesh, const std::vector<double>& Values,
                   const std::vector<double>* RotationsX = nullptr, const std::vector<double>* RotationsY = nullptr) {
    TResultsAreaMean mean;
    mean.Add(Mesh, Values, RotationsX, RotationsY);
    return mean.Mean();
  }

 private:
  double FIntegral = 0, FArea = 0, FNodeSum = 0;
  size_t FNodeCount = 0;
};

// The largest gradient of node values over the triangles of a mesh (triangles with |twice the signed area|
// <= 1e-12, or with a node outside Values, are skipped); 0 when all are skipped, NaN for no value.
double ResultsGradientMax(const IPtr<IResultsMesh>& Mesh, const std::vector<double>& Values);

class TResultsManager : public common::TInterfacedObject, public virtual IResultsManager {
 public:
  // AResults is not kept alive by the manager; its owner calls DetachResults when it dies.
  explicit TResultsManager(const IPtr<IResults>& AResults);
  RV_INTERFACES(TInterfacedObject, IResultsManager)

  IPtr<IResultsFieldManager> GetFieldManager() override { return FFieldManager; }
  IPtr<IResultsFieldManagerEditable> GetFieldManagerE() const { return FFieldManager; }
  IPtr<IResultsSoilNode> GetSoilNode(double X, double Y) override;
  bool GetSoilNodeData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex, int32_t& NodeIndex,
                       IPtr<IResultsSoilNode>& SoilNode, double& XRes, double& YRes, double& SurfaceCoef) override;
  bool GetElemData(double X, double Y, int32_t& AreaIndex, int32_t& ElemIndex) override;
  bool GetPileData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex, int32_t& PileIndex, double& XRes,
                   double& YRes, double& K, double& S, double& F) override;
  std::string GetErrorText(const IPtr<ISchemeCheckerEventList>& Events) override;
  std::string GetErrorText() override;
  std::string GetWarningText(const IPtr<ISchemeCheckerEventList>& Events) override;
  std::string GetWarningText() override;
  IPtr<IResultsPlateAreaSummary> GetPlateSummary(int32_t PlateIndex) override;

  // From now on the manager answers as for invalid results without events.
  void DetachResults() {
    FResults = {};
    DropPointIndex();
  }
  // The root calls it whenever it is cleared or its validity is set: the next point query indexes anew.
  void DropPointIndex() { FPointIndex.reset(); }

 protected:
  ~TResultsManager() override;

 private:
  // The root while it lives and its results are valid, else nil.
  IPtr<IResults> ValidResults() const;
  // The nearest mesh node (first visited among equal distances); false when there is none.
  bool FindNode(const IPtr<IResults>& Results, double X, double Y, int32_t& AreaIndex, int32_t& NodeIndex);
  // Built at the first point query on valid results.
  TResultsPointIndex& PointIndex(IResults& Results);
  IPtr<IResultsPlateAreaSummary> GetFallbackSummary(const IPtr<IResults>& Results, int32_t PlateIndex,
                                                    const IPtr<IResultsPlate>& Plate);

  common::TWeakRef<IResults> FResults;
  IPtr<IResultsFieldManagerEditable> FFieldManager;
  TSCMessager FSchemeCheckerMessager;
  std::unique_ptr<TResultsPointIndex> FPointIndex;
};

}  // namespace core
