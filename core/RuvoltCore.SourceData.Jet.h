// Jet grouting: the jet soils of a field, the two kinds of jet field with their derived pile geometry
// (triangulation, cell and column areas, composite values), and the list of jet fields of a model.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "Common.Math.ConvexHull.h"
#include "Common.Math.Geometry.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

constexpr int32_t fidJetSoilDiameter = 101;
constexpr int32_t fidJetSoilDefMod = 102;
constexpr int32_t fidJetSoilWeight = 103;

constexpr int32_t fidJetFieldZTop = 101;
constexpr int32_t fidJetFieldLength = 102;
constexpr int32_t fidJetFieldConfigurationType = 103;
constexpr int32_t fidJetFieldStep = 104;

class TJetSoil : public TCoreModelObject, public virtual IJetSoil {
 public:
  TJetSoil(const IPtr<common::INotifier>& ANotifier, const IPtr<ISoil>& ASoil, double ADiameter, double ADefMod,
           double AWeight);
  RV_INTERFACES(TCoreModelObject, IJetSoil)

  IPtr<ISoil> GetSoil() override { return FSoil; }
  double GetDiameter() override { return FDiameter; }
  void SetDiameter(double Value) override { SetValue(FDiameter, Value, fidJetSoilDiameter); }
  double GetDefMod() override { return FDefMod; }
  void SetDefMod(double Value) override { SetValue(FDefMod, Value, fidJetSoilDefMod); }
  double GetWeight() override { return FWeight; }
  void SetWeight(double Value) override { SetValue(FWeight, Value, fidJetSoilWeight); }

 private:
  IPtr<ISoil> FSoil;
  double FDiameter;
  double FDefMod;
  double FWeight;
};

class TJetSoilList : public common::TNotifiableList<IJetSoil>, public virtual IJetSoilList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IJetSoilList)

  double GetMinDiameter() override;
  double GetMaxDiameter() override;
  IPtr<IJetSoil> CreateNewEmpty(const IPtr<ISoil>& Soil) override;
  IPtr<IJetSoil> CreateNew(const IPtr<ISoil>& Soil, double Diameter, double DefMod, double Weight) override;
  IPtr<IJetSoil> AddNewEmpty(const IPtr<ISoil>& Soil) override;
  IPtr<IJetSoil> AddNew(const IPtr<ISoil>& Soil, double Diameter, double DefMod, double Weight) override;
  IPtr<IJetSoilList> Clone() override;
};

// What a triangle or a point of the plan can be asked for.
enum TJetValueType : int32_t { jvtCellArea, jvtPileArea, jvtReinforcedDefMod, jvtStressPileCoeff, jvtStressSoilCoeff };

// The base of both kinds of jet field: levels, jet soils and the pile geometry derived from the pile centres,
// rebuilt on demand after the subclass marked it stale.
class TJetField : public common::TGeometricObject, public virtual common::ISubscriber, public virtual IInnerJetField {
 public:
  explicit TJetField(const IPtr<common::INotifier>& ANotifier);
  ~TJetField() override;
  RV_INTERFACES(TGeometricObject, common::ISubscriber, IInnerJetField, IJetField)

  std::string GetTypeName() override;
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  double DistanceTo(double X, double Y) override;
  void Notify(const IPtr<common::IInterface>&, common::TNotifyType, int32_t, int32_t, int32_t, void*) override {}

  double GetZTop() override { return FZTop; }
  void SetZTop(double Value) override;
  double GetLength() override { return FLength; }
  void SetLength(double Value) override;
  IPtr<IJetSoilList> GetJetSoilList() override { return FJetSoilList; }
  IPtr<IJetSoil> GetJetSoil(int32_t Index) override { return FJetSoilList->GetItem(Index); }
  int32_t GetJetSoilCount() override { return FJetSoilList->GetCount(); }
  IPtr<common::IKVPoint> GetPilePoint(int32_t Index) override;
  int32_t GetPileCount() override;
  IPtr<common::IKVPointList> GetPilePointsAsList() override;
  common::TLTriangle GetTriangle(int32_t Index) override;
  int32_t GetTriangleCount() override;
  double GetCellArea(int32_t PileIndex) override;
  double GetPileArea(int32_t SoilIndex) override;
  double GetReinforcedDefMod(int32_t PileIndex, int32_t SoilIndex) override;
  double GetStressPileCoeff(int32_t PileIndex, int32_t SoilIndex) override;
  double GetStressSoilCoeff(int32_t PileIndex, int32_t SoilIndex) override;
  double GetTriangleCellArea(int32_t TriangleIndex) override;
  double GetTrianglePileArea(int32_t TriangleIndex, int32_t SoilIndex) override;
  double GetTriangleReinforcedDefMod(int32_t TriangleIndex, int32_t SoilIndex) override;
  double GetTriangleStressPileCoeff(int32_t TriangleIndex, int32_t SoilIndex) override;
  double GetTriangleStressSoilCoeff(int32_t TriangleIndex, int32_t SoilIndex) override;
  double GetMinDiameter() override { return FJetSoilList->GetMinDiameter(); }
  double GetMaxDiameter() override { return FJetSoilList->GetMaxDiameter(); }
  int32_t GetDrawnJetCount() override { return GetPileCount(); }
  double GetJetRatio() override;
  double GetAllMeshArea() override;
  bool GetIsEqualLayers() override;
  double GetCellAreaAt(double X, double Y) override;
  double GetPileAreaAt(double X, double Y) override;
  double GetReinforcedDefModAt(int32_t SoilIndex, double X, double Y) override;
  double GetStressPileCoeffAt(int32_t SoilIndex, double X, double Y) override;
  double GetStressSoilCoeffAt(int32_t SoilIndex, double X, double Y) override;
  IPtr<ISimpleMeshData> GetMeshData() override;
  void RefreshPiles() override;
  std::vector<common::TLTriangle> GetPileTriangles(const std::vector<common::TPoint2D>& Local,
                                                   const common::TStopQuery* Stop = nullptr) override;
  // How many times the field has triangulated its centres (for the tests).
  int64_t GetTriangulationCount();

  // The mean cell area; the setter stores without events.
  double GetCellAreaAvg() const { return FCellAreaAvg; }
  void SetCellAreaAvg(double Value) { FCellAreaAvg = Value; }
  bool GetIsPilesChanged() const { return FIsPilesChanged; }

  // The composite values of a column of area Ap in a cell of area Ac, column modulus Ej, soil modulus Es.
  // A column larger than its cell is cut to the cell; a cell without area gives NaN.
  static double ReinforcedDefMod(double Ej, double Es, double Ap, double Ac);
  static double StressPileCoeff(double Ej, double Es, double Ap, double Ac);
  static double StressSoilCoeff(double Ej, double Es, double Ap, double Ac);

 protected:
  virtual void CalcPilePoints() {}
  virtual void CalcField() {}
  virtual void CalcTriangles();
  virtual void CalcCellAreas();
  virtual void CalcPileAreas();

  void SetPilesChanged() { FIsPilesChanged = true; }
  void RefreshIfStale() {
    if (FIsPilesChanged) RefreshPiles();
  }
  // The pile centres that have both coordinates, with their pile indices.
  void ValidPiles(std::vector<common::TPoint2D>& Points, std::vector<int32_t>& Indices);

  double FZTop = 100.0;
  double FLength = 1.0;
  IPtr<IJetSoilList> FJetSoilList;
  std::vector<common::TTriangle> FTriangles;
  std::vector<double> FCellAreas;
  double FCellAreaAvg;
  std::vector<double> FPileAreas;
  std::vector<double> FTriangleCellAreas;
  std::vector<std::vector<double>> FTrianglePileAreas;
  bool FIsPilesChanged = true;

 private:
  double GetTriangleValue(TJetValueType ValueType, int32_t TriangleIndex, int32_t SoilIndex);
  double GetValueAt(TJetValueType ValueType, int32_t SoilIndex, double X, double Y);
  // Ej and Es of a jet soil; False when the index names no jet soil.
  bool Moduli(int32_t SoilIndex, double& Ej, double& Es);

  IPtr<common::INotifier> FSubscription;
  // The last triangulation and the centres it was made of.
  std::mutex FTriangulationGuard;
  bool FIsTriangulated = false;
  std::vector<common::TPoint2D> FTriangulatedPoints;
  std::vector<common::TLTriangle> FTriangulation;
  int64_t FTriangulationCount = 0;
};

class TJetFieldRegular : public TJetField, public virtual IJetFieldRegular {
 public:
  explicit TJetFieldRegular(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TJetField, IJetFieldRegular)

  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;
  TConfigurationType GetConfigurationType() override { return FConfigurationType; }
  void SetConfigurationType(TConfigurationType Value) override;
  double GetStep() override { return FStep; }
  void SetStep(double Value) override;
  IPtr<common::IKVPolygon> GetField() override { return FField; }
  IPtr<common::IKVPointList> GetPilePointList() override;
  double GetCellArea(int32_t PileIndex) override;
  double GetCellAreaAt(double X, double Y) override;
  double GetReinforcedDefModAt(int32_t SoilIndex, double X, double Y) override;
  double GetStressPileCoeffAt(int32_t SoilIndex, double X, double Y) override;
  double GetStressSoilCoeffAt(int32_t SoilIndex, double X, double Y) override;

 protected:
  void CalcPilePoints() override;
  void CalcTriangles() override {}
  void CalcCellAreas() override {}

 private:
  IPtr<common::IKVPointList> FPilePointList;
  TConfigurationType FConfigurationType = ctQuad;
  double FStep = 2.0;
  IPtr<common::IKVPolygon> FField;
};

class TJetFieldIrregular : public TJetField, public virtual IJetFieldIrregular {
 public:
  explicit TJetFieldIrregular(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TJetField, IJetFieldIrregular)

  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;
  IPtr<common::IKVPolygon> GetField() override;
  IPtr<common::IKVPointList> GetPilePointList() override { return FPilePointList; }
  double GetCellArea(int32_t PileIndex) override;
  bool GetIsComplex() const { return FIsComplex; }

  // Whether the valid pile centres make one row by the row rule (ColumnRowOf). Gives the first and the last of them
  // along the row and its unit direction. Coincident centres count as a row along X.
  bool IsPilesOnLine(int32_t& MinIndex, int32_t& MaxIndex, common::TLPoint& Direction);

 protected:
  void CalcField() override;

 private:
  // The margin of a row's outline around its columns: the largest diameter, 1 m when none is given.
  double RowMargin();

  IPtr<common::IKVPointList> FPilePointList;
  IPtr<common::IKVPolygon> FField;
  std::unique_ptr<common::TConvexHullCalculator> FConvexHullCalculator;
  bool FIsComplex = false;
};

// The jet fields of a model; keeps jet soil i of every field belonging to soil i of the soil table.
class TJetFieldList : public common::TNotifiableList<IJetField>,
                      public virtual common::ISubscriber,
                      public virtual IJetFieldList {
 public:
  TJetFieldList(const IPtr<common::INotifier>& ANotifier, const IPtr<IModel>& AModel);
  ~TJetFieldList() override;
  RV_INTERFACES(TNotifiableList, common::ISubscriber, IJetFieldList)

  // The list's own notification of an added or removed field stays in reach beside the subscriber's.
  using TNotifiableList<IJetField>::Notify;
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;
  IPtr<IJetFieldRegular> CreateNewRegular() override;
  IPtr<IJetFieldRegular> AddNewRegular() override;
  IPtr<IJetFieldIrregular> CreateNewIrregular() override;
  IPtr<IJetFieldIrregular> AddNewIrregular() override;
  bool TransformToIrregular(int32_t Index) override;
  IPtr<IJetFieldList> Clone() override;

 private:
  void Subscribe();
  void InsertJetSoils(const IPtr<ISoil>& Soil, int32_t Index);
  void DeleteJetSoils(int32_t Index);
  void FillJetSoils(const IPtr<IInnerJetField>& Field);

  common::TWeakRef<IModel> FModel;  // the model owns the list
  IPtr<common::INotifier> FSubscription;
};

}  // namespace core
