// The calculation core's public vocabulary: enumerations and interfaces that the program, the scene
// libraries and the calculation use to read and change a project.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Common.Geometry.Light.h"
#include "Common.Geometry3d.h"
#include "Common.Geometry.Polygon.h"
#include "Common.Graphics.Field2D.External.h"
#include "Common.Notifier.h"
#include "Unit_ExecutorController.h"
#include "Unit_ProjectInterface.h"

namespace core {

using common::guid;
using common::IPtr;
using common::TGUID;

// ---------------------------------------------------------------------------------------------------------
// Enumerations of the settings

// How the meshing stage chooses the triangle side size of a calculation area.
enum TMeshMethod : int32_t {
  mmSideSize,                  // the side size is SideSize
  mmApproxCountByPolygon,      // derived from the area's own geometry and ApproxCount
  mmApproxCountByPlateMaximum  // derived from the area of the plate it belongs to and ApproxCount
};

// The calculation model of a plate.
enum TPlateType : int32_t { ptFlexible, ptRigid, ptFiniteElement };

enum TCalcMethod : int32_t { cmSimple, cmUMethod, cmPMethod, cmComplex };

enum TCalcNormType : int32_t {
  cntDiffSAbs,
  cntDiffSRel,
  cntSmartSLAUDiffAbs,
  cntSLAUDiffRel,
  cntSLAUDiffAbs,
  cntSLAUForceDiffAbs,
  cntNone,
  cntDiffSAbsOriginal
};

enum TCalcLSLower : int32_t { clslOff, clslOn };

enum TCalcLSUpper : int32_t { clsuOff, clsuOn, clsuMin, clsuMax, clsuNeighbors };

// Soil weights are entered as unit weights or as densities.
enum TDensityType : int32_t { dtWeight, dtDensity };

// The saturated unit weight of a soil is computed from its physical values or entered.
enum TWeightSatType : int32_t { wstAuto, wstManual };

enum TJetCalcMethod : int32_t { jcmMGSU, jcmConditionalFoundation, jcmRigidStanding, jcmPile };

enum TPileCountType : int32_t { pctSingle, pctCluster };

enum TPileType : int32_t { ptFloating, ptStanding, ptStandingSimple };

enum TJetModelType : int32_t { jmtConstantTriangle, jmtConstantTriangle_ByOneBorehole };

// ---------------------------------------------------------------------------------------------------------
// Settings of the soil method (layerwise summation)

struct ISettingsSoilMethodBasic : virtual common::IInterface {
  static constexpr TGUID IID = guid("{DD3C2B62-5D36-5DF6-96C7-35926FD478CA}");
  // True: the soil solver replaces every value by its method's defaults before it calculates.
  virtual bool GetIsUseDefault() = 0;
  virtual void SetIsUseDefault(bool Value) = 0;
};

struct ISettingsSoilMethodLayerwiseSummationSP22 : virtual ISettingsSoilMethodBasic {
  static constexpr TGUID IID = guid("{5ECD79EE-090C-5217-BBE7-656E45ADBCCF}");
  virtual double GetMinHc() = 0;
  virtual void SetMinHc(double Value) = 0;
  virtual double GetKCoef() = 0;
  virtual void SetKCoef(double Value) = 0;
  virtual double GetKaddCoef() = 0;
  virtual void SetKaddCoef(double Value) = 0;
  virtual double GetECoef() = 0;
  virtual void SetECoef(double Value) = 0;
  virtual double GetDh() = 0;
  virtual void SetDh(double Value) = 0;
  virtual double GetHighE() = 0;
  virtual void SetHighE(double Value) = 0;
  virtual double GetLowE() = 0;
  virtual void SetLowE(double Value) = 0;
  virtual bool GetIsHighE() = 0;
  virtual void SetIsHighE(bool Value) = 0;
  virtual bool GetIsLowE() = 0;
  virtual void SetIsLowE(bool Value) = 0;
  virtual void SetDefault() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Project settings

struct ISettingsMesh : virtual common::IInterface {
  static constexpr TGUID IID = guid("{6E773B78-46C3-5CE8-800F-87496553C1D5}");
  virtual TMeshMethod GetMeshMethod() = 0;
  virtual void SetMeshMethod(TMeshMethod Value) = 0;
  virtual double GetSideSize() = 0;
  virtual void SetSideSize(double Value) = 0;
  virtual int32_t GetApproxCount() = 0;
  virtual void SetApproxCount(int32_t Value) = 0;
  virtual bool GetIsLinearLoadsChangeMesh() = 0;
  virtual void SetIsLinearLoadsChangeMesh(bool Value) = 0;
  virtual bool GetIsVisible() = 0;
  virtual void SetIsVisible(bool Value) = 0;
  virtual bool GetIsNewNodesForPiles() = 0;
  virtual void SetIsNewNodesForPiles(bool Value) = 0;
  virtual bool GetIsIgnoreSmallPolygons() = 0;
  virtual void SetIsIgnoreSmallPolygons(bool Value) = 0;
  virtual double GetSmallPolygonAreaEps() = 0;
  virtual void SetSmallPolygonAreaEps(double Value) = 0;
};

struct ISettingsPlate : virtual common::IInterface {
  static constexpr TGUID IID = guid("{716D4472-E4C1-515E-B1B6-8A6CB411F4E1}");
  virtual bool GetIsOneTypeForAll() = 0;
  virtual void SetIsOneTypeForAll(bool Value) = 0;
  virtual TPlateType GetPlateType() = 0;
  virtual void SetPlateType(TPlateType Value) = 0;
  virtual bool GetIsSoilEnabled() = 0;
  virtual void SetIsSoilEnabled(bool Value) = 0;
  virtual bool GetIsBCEnabled() = 0;
  virtual void SetIsBCEnabled(bool Value) = 0;
  virtual void SetDefault() = 0;
};

struct ISettingsFields : virtual common::IInterface {
  static constexpr TGUID IID = guid("{7D27884D-4F9F-559C-864D-E6BDABF8E500}");
  virtual IPtr<common::IField2DSettings> GetField2DSettings() = 0;
  virtual double GetViewZ() = 0;
  virtual void SetViewZ(double Value) = 0;
  virtual bool GetIsViewZAuto() = 0;
  virtual void SetIsViewZAuto(bool Value) = 0;
  virtual IPtr<common::IOneField2DSettings> GetField(int32_t Index) = 0;
  virtual int32_t GetFieldCount() = 0;
  virtual void SetFieldCount(int32_t Value) = 0;
  virtual bool GetIsFlatFields() = 0;
  virtual void SetIsFlatFields(bool Value) = 0;
  virtual bool GetIsShowBoreholeMesh() = 0;
  virtual void SetIsShowBoreholeMesh(bool Value) = 0;
  virtual bool GetIsShowJetMesh() = 0;
  virtual void SetIsShowJetMesh(bool Value) = 0;
  virtual void SetDefault() = 0;
};

struct ISettingsCalc : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8FF433DD-7DD4-5E98-8C96-2F4799684459}");
  virtual TCalcMethod GetCalcMethod() = 0;
  virtual void SetCalcMethod(TCalcMethod Value) = 0;
  virtual bool GetIsUseResultingForce() = 0;
  virtual void SetIsUseResultingForce(bool Value) = 0;
  virtual bool GetIsGrowingProgress() = 0;
  virtual void SetIsGrowingProgress(bool Value) = 0;
  virtual TCalcNormType GetNormType() = 0;
  virtual void SetNormType(TCalcNormType Value) = 0;
  virtual TCalcLSLower GetCalcLSLower() = 0;
  virtual void SetCalcLSLower(TCalcLSLower Value) = 0;
  virtual TCalcLSUpper GetCalcLSUpper() = 0;
  virtual void SetCalcLSUpper(TCalcLSUpper Value) = 0;
  virtual double GetNormEps() = 0;
  virtual void SetNormEps(double Value) = 0;
  virtual double GetNormEpsForAM() = 0;
  virtual void SetNormEpsForAM(double Value) = 0;
  virtual int32_t GetMaxIterCount() = 0;
  virtual void SetMaxIterCount(int32_t Value) = 0;
  virtual bool GetIsCorrectBounds() = 0;
  virtual void SetIsCorrectBounds(bool Value) = 0;
  virtual bool GetIsOneHcForPlate() = 0;
  virtual void SetIsOneHcForPlate(bool Value) = 0;
  virtual bool GetIsDivideCalcLayersBySoil() = 0;
  virtual void SetIsDivideCalcLayersBySoil(bool Value) = 0;
  virtual double GetCrossPolygonsEps() = 0;
  virtual void SetCrossPolygonsEps(double Value) = 0;
  virtual bool GetIsRoundValues() = 0;
  virtual void SetIsRoundValues(bool Value) = 0;
  virtual int32_t GetRoundValuesDigits() = 0;
  virtual void SetRoundValuesDigits(int32_t Value) = 0;
  // The norm type with the two tolerances that suit it; cntNone and cntDiffSAbsOriginal are refused.
  virtual void ApplyDefaultSettingsFor(TCalcNormType NormType) = 0;
  virtual void SetDefault() = 0;
};

struct ISettingsSoil : virtual common::IInterface {
  static constexpr TGUID IID = guid("{B8922F62-C7DA-5A6B-8314-0A25589AF678}");
  virtual IPtr<ISettingsSoilMethodLayerwiseSummationSP22> GetSP22() = 0;
  virtual TDensityType GetDensityType() = 0;
  virtual void SetDensityType(TDensityType Value) = 0;
  virtual TWeightSatType GetWeightSatType() = 0;
  virtual void SetWeightSatType(TWeightSatType Value) = 0;
  virtual bool GetIsSetCoSRToMin() = 0;
  virtual void SetIsSetCoSRToMin(bool Value) = 0;
  virtual bool GetIsSurfaceCoefForSpSc() = 0;
  virtual void SetIsSurfaceCoefForSpSc(bool Value) = 0;
  virtual void SetDefault() = 0;
};

struct ISettingsModel : virtual common::IInterface {
  static constexpr TGUID IID = guid("{A19A5760-D75F-5E32-BA49-2D35F8C7BBA4}");
  virtual TJetCalcMethod GetJetCalcMethod() = 0;
  virtual void SetJetCalcMethod(TJetCalcMethod Value) = 0;
  virtual bool GetIsCutJetFromSoil() = 0;
  virtual void SetIsCutJetFromSoil(bool Value) = 0;
  virtual TPileCountType GetPileCountType() = 0;
  virtual void SetPileCountType(TPileCountType Value) = 0;
  virtual TPileType GetPileType() = 0;
  virtual void SetPileType(TPileType Value) = 0;
  virtual TJetModelType GetRegularJetModelType() = 0;
  virtual void SetRegularJetModelType(TJetModelType Value) = 0;
  virtual TJetModelType GetIrregularJetModelType() = 0;
  virtual void SetIrregularJetModelType(TJetModelType Value) = 0;
  virtual void SetDefault() = 0;
};

struct ISettingsDebug : virtual common::IInterface {
  static constexpr TGUID IID = guid("{AE8EE231-E77F-5BB5-BFC3-AA7AB5492C69}");
  virtual bool GetIsSaveIterations() = 0;
  virtual void SetIsSaveIterations(bool Value) = 0;
  virtual int32_t GetCurrIterIndex() = 0;
  virtual void SetCurrIterIndex(int32_t Value) = 0;
  virtual uint8_t GetAlphaBlend() = 0;
  virtual void SetAlphaBlend(uint8_t Value) = 0;
  virtual bool GetIsDecreasePolygonCount() = 0;
  virtual void SetIsDecreasePolygonCount(bool Value) = 0;
  virtual bool GetIsNewCalcStop() = 0;
  virtual void SetIsNewCalcStop(bool Value) = 0;
  virtual bool GetIsSkipSchemeCheck() = 0;
  virtual void SetIsSkipSchemeCheck(bool Value) = 0;
};

struct ISettingsDXF : virtual common::IInterface {
  static constexpr TGUID IID = guid("{BAE32D16-93BA-5B3E-AD8E-76566D187179}");
  virtual bool GetIsShowInvisible() = 0;
  virtual void SetIsShowInvisible(bool Value) = 0;
  virtual void SetDefault() = 0;
};

// The settings root of a project.
struct ISettings : virtual common::IInterface {
  static constexpr TGUID IID = guid("{9087E880-0FB2-52E8-9937-7369DBF010DD}");
  virtual IPtr<ISettingsMesh> GetMesh() = 0;
  virtual IPtr<ISettingsPlate> GetPlate() = 0;
  virtual IPtr<ISettingsFields> GetFields() = 0;
  virtual IPtr<ISettingsDebug> GetDebug() = 0;
  virtual IPtr<ISettingsCalc> GetCalc() = 0;
  virtual IPtr<ISettingsSoil> GetSoil() = 0;
  virtual IPtr<ISettingsModel> GetModel() = 0;
  virtual IPtr<ISettingsDXF> GetDXF() = 0;
  // Resets plate, calculation, soil, model and DXF settings; mesh, fields and debug keep their values.
  virtual void SetDefault() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Soils

struct ISoilAdditionalParams : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{1A95C6A0-54AF-4BF0-A210-FE5ED93284B0}");
  // Index of the hatch pattern with which the soil is drawn.
  virtual int32_t GetShadingIndex() = 0;
  virtual void SetShadingIndex(int32_t Value) = 0;
};

// One soil (engineering-geological element). SI units: N/m³, kg/m³, Pa, radians.
struct ISoil : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{6BEAB64E-A0BC-4AD1-92AB-A349E0D2D194}");
  virtual IPtr<ISoilAdditionalParams> GetAdditionalParams() = 0;
  virtual std::string GetIGE() = 0;
  virtual void SetIGE(const std::string& Value) = 0;
  virtual double GetG() = 0;
  virtual void SetG(double Value) = 0;
  // Computed or as entered, by the project's soil settings.
  virtual double GetGSat() = 0;
  virtual void SetGSat(double Value) = 0;
  virtual double GetGSb() = 0;
  virtual double GetRo() = 0;
  virtual void SetRo(double Value) = 0;
  virtual double GetRoSat() = 0;
  virtual void SetRoSat(double Value) = 0;
  virtual double GetRoSb() = 0;
  virtual double GetE() = 0;
  virtual void SetE(double Value) = 0;
  virtual double GetN() = 0;
  virtual void SetN(double Value) = 0;
  virtual double GetSr() = 0;
  virtual void SetSr(double Value) = 0;
  virtual double GetW() = 0;
  virtual void SetW(double Value) = 0;
  virtual double GetFi() = 0;
  virtual void SetFi(double Value) = 0;
  virtual double GetDefMod() = 0;
  virtual void SetDefMod(double Value) = 0;
  virtual double GetNu() = 0;
  virtual void SetNu(double Value) = 0;
  virtual double GetShearMod() = 0;
  virtual double GetComprConst() = 0;
  virtual void SetComprConst(double Value) = 0;
  virtual bool GetIsAquiclude() = 0;
  virtual void SetIsAquiclude(bool Value) = 0;
  virtual bool GetIsReinforced() = 0;
  virtual void SetIsReinforced(bool Value) = 0;
  virtual std::string GetTitleText() = 0;
  virtual std::string AsText() = 0;
  virtual IPtr<ISoil> Clone() = 0;
};

// The soil table of a project.
struct ISoilList : virtual common::INotifiableList<ISoil> {
  static constexpr TGUID IID = guid("{40074181-750F-4ABE-A6D3-9FD61DE4750B}");
  virtual IPtr<ISoil> CreateNewEmpty() = 0;
  virtual IPtr<ISoil> CreateNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E,
                                double N, double Sr, double W, double Fi, double DefMod, double Nu,
                                double ComprConst, bool IsAquiclude) = 0;
  virtual IPtr<ISoil> AddNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E,
                             double N, double Sr, double W, double Fi, double DefMod, double Nu, double ComprConst,
                             bool IsAquiclude) = 0;
  virtual IPtr<ISoilList> Clone() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Boreholes and their layers, borehole averages and weights, boundary conditions, the simple mesh

// One soil layer of a borehole. Z2 and H2 (level and depth of its bottom) are kept by the owning borehole;
// a layer outside a borehole has none (NaN). Events: 101 soil (Param: the new soil as ISoil*, not a
// pointer to a reference), 102 thickness (double*).
struct ISoilLayer : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{F5BA3A52-341A-4C92-BD85-836E1665956A}");
  virtual IPtr<ISoil> GetSoil() = 0;
  virtual void SetSoil(const IPtr<ISoil>& Value) = 0;
  virtual double GetL() = 0;
  virtual void SetL(double Value) = 0;
  virtual double GetZ2() = 0;
  virtual void SetZ2(double Value) = 0;
  virtual double GetH2() = 0;
  virtual void SetH2(double Value) = 0;
  virtual std::string GetTitleText() = 0;
  virtual std::string AsText() = 0;
  // A new layer on the same notifier with the same soil and thickness; no parent, ID -1.
  virtual IPtr<ISoilLayer> Clone() = 0;
};

// The soil layers of one borehole, from the top down.
struct ISoilLayerList : virtual common::INotifiableList<ISoilLayer> {
  static constexpr TGUID IID = guid("{7160C471-6504-4D28-8E9D-6DA7FDE4F9A0}");
  // The layer at depth h; a depth on a boundary belongs to the upper layer, a depth below the last layer to
  // the last one; -1 for NaN, a negative depth or an empty list.
  virtual int32_t GetIndexByH(double h) = 0;
  virtual IPtr<ISoilLayer> CreateNewEmpty() = 0;
  virtual IPtr<ISoilLayer> CreateNew(const IPtr<ISoil>& Soil, double L) = 0;
  virtual IPtr<ISoilLayer> AddNew(const IPtr<ISoil>& Soil, double L) = 0;
  virtual std::string AsText() = 0;
  // A new list holding the same layer objects; a list without a parent leaves their parents alone.
  virtual IPtr<ISoilLayerList> Clone(const IPtr<common::INotifier>& Notifier) = 0;
  virtual IPtr<ISoilLayerList> Clone() = 0;
};

// One ground-water range of a borehole. Events: 101 Z1, 102 Z2, 103 Ha (double*). H1 and H2 are the
// depths of Z1 and Z2 below the top of the owning borehole (NaN outside a borehole).
struct IWaterLayer : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{4187D46F-E784-4F41-96A6-A18CDE894C24}");
  virtual double GetZ1() = 0;
  virtual void SetZ1(double Value) = 0;
  virtual double GetZ2() = 0;
  virtual void SetZ2(double Value) = 0;
  virtual double GetH1() = 0;
  virtual void SetH1(double Value) = 0;
  virtual double GetH2() = 0;
  virtual void SetH2(double Value) = 0;
  // Additional head of the water, m.
  virtual double GetHa() = 0;
  virtual void SetHa(double Value) = 0;
  virtual IPtr<IWaterLayer> Clone() = 0;
};

struct IWaterLayerList : virtual common::INotifiableList<IWaterLayer> {
  static constexpr TGUID IID = guid("{F572BBD4-9E42-4BE1-AEA5-B4743FEBA2A1}");
  // The first range with both levels given and H1 <= H <= H2; -1 when there is none.
  virtual int32_t GetIndexByH(double H) = 0;
  virtual IPtr<IWaterLayer> CreateNewEmpty() = 0;
  virtual IPtr<IWaterLayer> CreateNew(double Z1, double Z2, double Ha) = 0;
  virtual IPtr<IWaterLayer> AddNew(double Z1, double Z2, double Ha) = 0;
  virtual IPtr<IWaterLayer> AddNewEmpty() = 0;
  virtual IPtr<IWaterLayerList> Clone() = 0;
};

// A borehole: a point of the plan (X, Y) with its top level (Z of the position), its soil layers and its
// ground water. Name and SetName are those of IModelObject.
struct IBorehole : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{474EA909-435C-4773-9BC5-E6523D07018E}");
  virtual IPtr<ISoilLayerList> GetSoilLayers() = 0;
  virtual IPtr<IWaterLayerList> GetWaterLayers() = 0;
  virtual IPtr<common::IKVPoint3d> GetPosition() = 0;
  virtual std::string AsText() = 0;
  // Copies position and layers (as copies) without events; name and ID stay.
  virtual void Assign(const IPtr<IBorehole>& Borehole) = 0;
  virtual IPtr<IBorehole> Clone(const IPtr<common::INotifier>& Notifier) = 0;
  virtual IPtr<IBorehole> Clone() = 0;
};

// What the calculation asks of a borehole. Depths in m below the top, in either order; unit weights in
// N/m³, weights in N/m². The averages are thickness-weighted means of the layers between the two depths,
// the last layer extended downwards; 0 when the upper depth lies above the top or there are no layers.
struct IBoreholeCalculator : virtual IBorehole {
  static constexpr TGUID IID = guid("{C9EB638C-9D99-4D88-9ADD-36DF11623BE6}");
  virtual double GetAvgGNatByH(double h1, double h2) = 0;
  virtual double GetAvgGSatByH(double h1, double h2) = 0;
  virtual double GetAvgFiByH(double h1, double h2) = 0;
  // Harmonic means (a zero modulus counts as infinitely compliant).
  virtual double GetAvgEByH(double h1, double h2) = 0;
  virtual double GetAvgNuByH(double h1, double h2) = 0;
  virtual double GetAvgShearMod(double h1, double h2) = 0;
  virtual double GetAvgComprConstByH(double h1, double h2) = 0;
  // Overburden weight between the depths, saturated inside water ranges.
  virtual double GetWeightSatByH(double h1, double h2) = 0;
  // Uplift of the water column (negative).
  virtual double GetWeightHydrostaticByH(double h1, double h2) = 0;
  // Effective overburden weight: saturated plus hydrostatic.
  virtual double GetWeightByH(double h1, double h2) = 0;
  // The effective overburden weight from the top down to depth H: GetWeightByH(0, H).
  virtual double GetWeightByH(double H) = 0;
};

// One layer of a virtual borehole inside jet-grouting fields (no notifier, no ID, no events).
struct IBoreholeJetLayer : virtual common::IInterface {
  static constexpr TGUID IID = guid("{D172D0C3-5ED0-4B1E-A7C0-2FCCD06FD317}");
  virtual double GetH1() = 0;
  virtual double GetH2() = 0;
  // |H2 - H1|.
  virtual double GetL() = 0;
  virtual int32_t GetSoilID() = 0;
  virtual int32_t GetJFID(int32_t Index) = 0;
  virtual int32_t GetJFIDCount() = 0;
  virtual double GetCoef(int32_t Index) = 0;
  virtual int32_t GetCoefCount() = 0;
};

struct IBoreholeJetLayerList : virtual common::IInterfacedList<IBoreholeJetLayer> {
  static constexpr TGUID IID = guid("{32EF5575-0BE1-48A1-985A-BD0BE35AC28C}");
};

struct IBoreholeJet : virtual IBorehole {
  static constexpr TGUID IID = guid("{0B0378E7-27E5-5A8C-A95D-CFD72F755BB4}");
  virtual IPtr<IBoreholeJetLayer> GetJetLayer(int32_t Index) = 0;
  virtual int32_t GetJetLayerCount() = 0;
  // The sum of the jet layers' thicknesses.
  virtual double GetJetLength() = 0;
};

struct IBoreholeList : virtual common::INotifiableList<IBorehole> {
  static constexpr TGUID IID = guid("{56374FB9-2E23-42E9-9279-FDD5FEF84ABA}");
  virtual IPtr<IBorehole> CreateNew(double X, double Y) = 0;
  virtual IPtr<IBorehole> AddNew(double X, double Y) = 0;
  virtual IPtr<IBorehole> CreateNewJet(double X, double Y) = 0;
  virtual IPtr<IBorehole> AddNewJet(double X, double Y) = 0;
  // A new list on the same notifier holding the same borehole objects.
  virtual IPtr<IBoreholeList> Clone() = 0;
};

// The three degrees of freedom of a plate node.
enum TBoundaryConditionType : uint8_t {
  bctUZ,   // vertical displacement (settlement), m
  bctFiX,  // rotation about the X axis, rad
  bctFiY   // rotation about the Y axis, rad
};

// Prescribed values by degree of freedom; NaN leaves the degree of freedom free.
using TBoundaryConditionValues = std::array<double, 3>;

// Prescribed displacement and rotations along one side of one polygon of a plate. Events: 101-104 the
// indices (int32_t*), 105 any of the three values (double*).
struct IBoundaryConditionLine : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{18B3B8A0-FDDA-5B8B-99F7-175B600EABBF}");
  // Index of the plate in the model's plate list; -1: the line is inactive.
  virtual int32_t GetPlateIndex() = 0;
  virtual void SetPlateIndex(int32_t Value) = 0;
  virtual int32_t GetPolygonIndex() = 0;
  virtual void SetPolygonIndex(int32_t Value) = 0;
  virtual int32_t GetPoint1Index() = 0;
  virtual void SetPoint1Index(int32_t Value) = 0;
  virtual int32_t GetPoint2Index() = 0;
  virtual void SetPoint2Index(int32_t Value) = 0;
  virtual double GetValue(TBoundaryConditionType BCType) = 0;
  virtual void SetValue(TBoundaryConditionType BCType, double Value) = 0;
};

struct IBoundaryConditionLineList : virtual common::INotifiableList<IBoundaryConditionLine> {
  static constexpr TGUID IID = guid("{27FC18B8-2B0E-5C7D-A359-6B5BA0B74A7F}");
  virtual IPtr<IBoundaryConditionLine> CreateNewEmpty() = 0;
  virtual IPtr<IBoundaryConditionLine> CreateNew(int32_t PlateIndex, int32_t PolygonIndex, int32_t Point1Index,
                                                 int32_t Point2Index) = 0;
  virtual IPtr<IBoundaryConditionLine> AddNewEmpty() = 0;
  virtual IPtr<IBoundaryConditionLine> AddNew(int32_t PlateIndex, int32_t PolygonIndex, int32_t Point1Index,
                                              int32_t Point2Index) = 0;
  // A new list on the same notifier holding the same line objects.
  virtual IPtr<IBoundaryConditionLineList> Clone() = 0;
};

struct IBoundaryConditions : virtual common::IInterface {
  static constexpr TGUID IID = guid("{44BC832A-C1B9-53FA-9214-D0952F5FFD0F}");
  virtual IPtr<IBoundaryConditionLineList> GetLines() = 0;
};

// A read-only triangle mesh.
struct ISimpleMeshData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{83379248-66E9-5394-B86F-015B6039C267}");
  virtual common::TLPoint GetPoint(int32_t Index) = 0;
  virtual int32_t GetPointCount() = 0;
  virtual common::TLTriangle GetTriangle(int32_t Index) = 0;
  virtual int32_t GetTriangleCount() = 0;
};

// Plates, loads and the model root

// One slab foundation: polygons on the plan with a level, a calculation model and material values.
struct IPlate : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{6D23052A-79CA-5540-B007-4347C12C69A0}");
  // The plate's own polygon list, not a copy.
  virtual IPtr<common::IKVPolygonList> GetPolygons() = 0;
  virtual IPtr<common::IKVPointList> GetAllPoints() = 0;
  virtual IPtr<common::IKVPointList> GetUniquePoints() = 0;
  virtual IPtr<common::IKVPolygonList> GetContours() = 0;
  virtual IPtr<common::IKVPointList> GetAllContourPoints() = 0;
  virtual double GetZ() = 0;
  virtual void SetZ(double Value) = 0;
  virtual TPlateType GetPlateType() = 0;
  virtual void SetPlateType(TPlateType Value) = 0;
  virtual double GetDefMod() = 0;
  virtual void SetDefMod(double Value) = 0;
  virtual double GetNu() = 0;
  virtual void SetNu(double Value) = 0;
  virtual double GetThickness() = 0;
  virtual void SetThickness(double Value) = 0;
  virtual double GetArea() = 0;
  virtual IPtr<common::IKVPoint> GetNearestPointOnBound(const IPtr<common::IKVPoint>& ViewPoint) = 0;
  virtual IPtr<common::IKVPoint> GetNearestPointOnBound(double X, double Y) = 0;
  virtual IPtr<common::IKVPoint> AddNearestPointOnBound(const IPtr<common::IKVPoint>& ViewPoint) = 0;
  virtual IPtr<common::IKVPoint> AddNearestPointOnBound(double X, double Y) = 0;
  virtual bool GetGeometricData(double& A, double& Sx, double& Sy) = 0;
  virtual bool IsContainPoint(double X, double Y) = 0;
  virtual bool IsContainPoint(const IPtr<common::IKVPoint>& Point) = 0;
  virtual bool IsContainPolygon(const IPtr<common::IKVPolygon>& Polygon) = 0;
  virtual bool IsIntersect(const IPtr<IPlate>& Plate) = 0;
  virtual void Translate(double DX, double DY) = 0;
  virtual void Rotate(double CenterX, double CenterY, double Angle) = 0;
  virtual bool RemovePoint(const IPtr<common::IKVPoint>& Point) = 0;
  virtual IPtr<IPlate> Clone() = 0;
};

struct IPlateList : virtual common::INotifiableList<IPlate> {
  static constexpr TGUID IID = guid("{C0C627FB-8D63-5A70-BADA-FE0711254ADE}");
  virtual IPtr<IPlateList> Clone() = 0;
  virtual IPtr<IPlate> CreateNew(const IPtr<common::IKVPolygonList>& Polygons) = 0;
  virtual IPtr<IPlate> CreateNew() = 0;
  virtual IPtr<IPlate> CreateNewCircle(double X0, double Y0, double Radius, int32_t PointCount) = 0;
  virtual IPtr<IPlate> AddNew(const IPtr<common::IKVPolygonList>& Polygons) = 0;
  virtual IPtr<IPlate> AddNew() = 0;
  virtual IPtr<IPlate> AddNewCircle(double X0, double Y0, double Radius, int32_t PointCount) = 0;
  virtual bool AddPlatesByPolygons(const IPtr<common::IKVPolygonList>& Polygons, bool IsDecreasePolygonCount,
                                   bool IsCrossPolygons) = 0;
};

// A concentrated vertical force (N) with two moments (N·m) at a point of the plan. Moving its point is
// reported as a change of the load (field IDs 101 X, 102 Y).
struct IPointLoad : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{0EA112DD-AB22-5DA3-AE76-E563CEA59782}");
  // The load's own point, the same object every time.
  virtual IPtr<common::IKVPoint> GetPoint() = 0;
  virtual double GetForceZ() = 0;
  virtual void SetForceZ(double Value) = 0;
  virtual double GetMomentX() = 0;
  virtual void SetMomentX(double Value) = 0;
  virtual double GetMomentY() = 0;
  virtual void SetMomentY(double Value) = 0;
  virtual std::string AsText() = 0;
  virtual IPtr<IPointLoad> Clone(const IPtr<common::INotifier>& Notifier) = 0;
  virtual IPtr<IPointLoad> Clone() = 0;
};

struct IPointLoadList : virtual common::INotifiableList<IPointLoad> {
  static constexpr TGUID IID = guid("{ED54425B-1D71-5029-A730-084004C06F17}");
  // A new load with the list's notifier, not added.
  virtual IPtr<IPointLoad> CreateNew(double X, double Y, double ForceZ, double MomentX, double MomentY) = 0;
  // CreateNew, then Add; the new load is returned whether or not the list took it.
  virtual IPtr<IPointLoad> AddNew(double X, double Y, double ForceZ, double MomentX, double MomentY) = 0;
  // AddNew with the position and values of PointLoad; empty for an empty PointLoad.
  virtual IPtr<IPointLoad> AddCopyOf(const IPtr<IPointLoad>& PointLoad) = 0;
  // A new list with this list's notifier holding the same load objects.
  virtual IPtr<IPointLoadList> Clone() = 0;
};

// A load along a segment, varying linearly between its two end nodes (point loads whose ForceZ is the
// intensity in N/m). Changes of the nodes are reported as changes of the linear load (101-105 node 1,
// 106-110 node 2).
struct ILinearLoad : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{58258727-CF34-5076-8839-0FC1A6917A91}");
  virtual IPtr<IPointLoad> GetLoadNode1() = 0;
  virtual IPtr<IPointLoad> GetLoadNode2() = 0;
  virtual double GetLength() = 0;
  virtual std::string AsText() = 0;
  virtual IPtr<ILinearLoad> Clone(const IPtr<common::INotifier>& Notifier) = 0;
  virtual IPtr<ILinearLoad> Clone() = 0;
};

struct ILinearLoadList : virtual common::INotifiableList<ILinearLoad> {
  static constexpr TGUID IID = guid("{E83562FF-9429-5E2A-8CCC-DF4B499169D0}");
  virtual IPtr<ILinearLoad> CreateNew(double X1, double Y1, double ForceZ1, double MomentX1, double MomentY1,
                                      double X2, double Y2, double ForceZ2, double MomentX2, double MomentY2) = 0;
  virtual IPtr<ILinearLoad> AddNew(double X1, double Y1, double ForceZ1, double MomentX1, double MomentY1,
                                   double X2, double Y2, double ForceZ2, double MomentX2, double MomentY2) = 0;
  virtual IPtr<ILinearLoadList> Clone() = 0;
};

// A uniform pressure (Pa) on a polygon of the plan at a level (m).
struct IAreaLoad : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{7B18BD31-322A-5F10-A963-6FDC0407FBF3}");
  // The load's own outline, which no other object shares.
  virtual IPtr<common::IKVPolygon> GetPolygon() = 0;
  virtual double GetZ() = 0;
  virtual void SetZ(double Value) = 0;
  virtual double GetValue() = 0;
  virtual void SetValue(double Value) = 0;
  virtual IPtr<IAreaLoad> Clone() = 0;
};

struct IAreaLoadList : virtual common::INotifiableList<IAreaLoad> {
  static constexpr TGUID IID = guid("{1B93A2A9-F545-513D-8A16-2C26D9F19FB5}");
  virtual IPtr<IAreaLoad> CreateNewEmpty() = 0;
  // The outline is a copy of Source's vertices.
  virtual IPtr<IAreaLoad> CreateNew(const IPtr<common::IKVPolygon>& Source, double Z, double Value) = 0;
  virtual IPtr<IAreaLoad> AddNew(const IPtr<common::IKVPolygon>& Source, double Z, double Value) = 0;
  virtual IPtr<IAreaLoadList> Clone() = 0;
};

// A uniform pressure (Pa) on the whole of one plate of the model.
struct IPlateLoad : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{370AF74C-CBF6-50E7-98A1-C2A91728FCBE}");
  virtual IPtr<IPlate> GetPlate() = 0;
  // Param of the change events (field ID 101) is the new plate itself as IPlate*, null for none.
  virtual void SetPlate(const IPtr<IPlate>& Value) = 0;
  virtual double GetPressure() = 0;
  virtual void SetPressure(double Value) = 0;
  virtual IPtr<IPlateLoad> Clone() = 0;
};

struct IPlateLoadList : virtual common::INotifiableList<IPlateLoad> {
  static constexpr TGUID IID = guid("{DF11127C-4CEE-5E6A-8D01-859CEFA6625D}");
  // The first plate load on that very plate object, else -1 (nil).
  virtual int32_t IndexByPlate(const IPtr<IPlate>& Plate) = 0;
  virtual IPtr<IPlateLoad> ItemByPlate(const IPtr<IPlate>& Plate) = 0;
  virtual IPtr<IPlateLoad> CreateNewEmpty() = 0;
  virtual IPtr<IPlateLoad> CreateNew(const IPtr<IPlate>& Plate, double Pressure) = 0;
  virtual IPtr<IPlateLoad> AddNew(const IPtr<IPlate>& Plate, double Pressure) = 0;
  virtual IPtr<IPlateLoadList> Clone() = 0;
};

// All loads of a project, one notifying list per kind; each getter returns the same list every time.
struct ILoadCollection : virtual common::IInterface {
  static constexpr TGUID IID = guid("{C657B83D-3655-5BF7-AD63-E2E89C1A08C0}");
  virtual IPtr<IPointLoadList> GetPointLoads() = 0;
  virtual IPtr<ILinearLoadList> GetLinearLoads() = 0;
  virtual IPtr<IAreaLoadList> GetAreaLoads() = 0;
  virtual IPtr<IPlateLoadList> GetPlateLoads() = 0;
};

struct IGeology;
struct IJetFieldList;
struct IBoundaryConditions;

// The root of a project's source data.
struct IModel : virtual common::IInterface {
  static constexpr TGUID IID = guid("{52EF5096-F43F-565E-BFE1-B273BE1745EB}");
  virtual IPtr<IGeology> GetGeology() = 0;
  virtual IPtr<IJetFieldList> GetJetFields() = 0;
  virtual IPtr<IPlateList> GetPlates() = 0;
  virtual IPtr<ILoadCollection> GetLoads() = 0;
  virtual IPtr<IBoundaryConditions> GetBoundaryConditions() = 0;
};


// ---------------------------------------------------------------------------------------------------------
// Geology, jet grouting, pile points and results jet fields

// Soils and boreholes of a project.
struct IGeology : virtual common::IInterface {
  static constexpr TGUID IID = guid("{D165D965-5A12-4E8C-AFFD-5F498B487FB6}");
  virtual IPtr<ISoilList> GetSoils() = 0;
  virtual IPtr<IBoreholeList> GetBoreholes() = 0;
};

// Grid kind of a regular jet field.
enum TConfigurationType : int32_t { ctQuad, ctTriangle };

// The soil-cement columns of a jet field where they pass through one soil of the soil table. NaN: not given.
// Events: 101 diameter, 102 modulus, 103 unit weight (Param: double*).
struct IJetSoil : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{AF94EBF9-E52C-583D-8350-96F7E19DAE13}");
  virtual IPtr<ISoil> GetSoil() = 0;
  virtual double GetDiameter() = 0;  // m
  virtual void SetDiameter(double Value) = 0;
  virtual double GetDefMod() = 0;  // Pa
  virtual void SetDefMod(double Value) = 0;
  virtual double GetWeight() = 0;
  virtual void SetWeight(double Value) = 0;
};

// The jet soils of a field, jet soil i belonging to soil i of the soil table.
struct IJetSoilList : virtual common::INotifiableList<IJetSoil> {
  static constexpr TGUID IID = guid("{570B47C3-10D4-5B92-8884-FD95CB4BC020}");
  // The smallest and the largest diameter given; NaN when none is given.
  virtual double GetMinDiameter() = 0;
  virtual double GetMaxDiameter() = 0;
  virtual IPtr<IJetSoil> CreateNewEmpty(const IPtr<ISoil>& Soil) = 0;
  virtual IPtr<IJetSoil> CreateNew(const IPtr<ISoil>& Soil, double Diameter, double DefMod, double Weight) = 0;
  virtual IPtr<IJetSoil> AddNewEmpty(const IPtr<ISoil>& Soil) = 0;
  virtual IPtr<IJetSoil> AddNew(const IPtr<ISoil>& Soil, double Diameter, double DefMod, double Weight) = 0;
  // A new list holding the same jet-soil objects.
  virtual IPtr<IJetSoilList> Clone() = 0;
};

// A jet-grouting field: columns (piles) with one top level and one length. Per-pile and per-triangle indices
// are not checked. Events: 101 ZTop, 102 Length (Param: double*).
struct IJetField : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{DF5B1163-8D6D-5358-A598-4097284C9262}");
  virtual double GetZTop() = 0;
  virtual void SetZTop(double Value) = 0;
  virtual double GetLength() = 0;
  virtual void SetLength(double Value) = 0;
  virtual IPtr<IJetSoilList> GetJetSoilList() = 0;
  virtual IPtr<IJetSoil> GetJetSoil(int32_t Index) = 0;
  virtual int32_t GetJetSoilCount() = 0;
  virtual IPtr<common::IKVPolygon> GetField() = 0;
  virtual IPtr<common::IKVPoint> GetPilePoint(int32_t Index) = 0;
  virtual int32_t GetPileCount() = 0;
  // A copy of the pile centres without notifier; empty when the field has no pile list.
  virtual IPtr<common::IKVPointList> GetPilePointsAsList() = 0;
  virtual common::TLTriangle GetTriangle(int32_t Index) = 0;
  virtual int32_t GetTriangleCount() = 0;
  virtual double GetCellArea(int32_t PileIndex) = 0;  // m²
  virtual double GetPileArea(int32_t SoilIndex) = 0;  // m², one column in that jet soil
  virtual double GetReinforcedDefMod(int32_t PileIndex, int32_t SoilIndex) = 0;
  virtual double GetStressPileCoeff(int32_t PileIndex, int32_t SoilIndex) = 0;
  virtual double GetStressSoilCoeff(int32_t PileIndex, int32_t SoilIndex) = 0;
  virtual double GetTriangleCellArea(int32_t TriangleIndex) = 0;
  virtual double GetTrianglePileArea(int32_t TriangleIndex, int32_t SoilIndex) = 0;
  virtual double GetTriangleReinforcedDefMod(int32_t TriangleIndex, int32_t SoilIndex) = 0;
  virtual double GetTriangleStressPileCoeff(int32_t TriangleIndex, int32_t SoilIndex) = 0;
  virtual double GetTriangleStressSoilCoeff(int32_t TriangleIndex, int32_t SoilIndex) = 0;
  virtual double GetMinDiameter() = 0;
  virtual double GetMaxDiameter() = 0;
  virtual int32_t GetDrawnJetCount() = 0;
  virtual double GetJetRatio() = 0;
  virtual double GetAllMeshArea() = 0;
  virtual bool GetIsEqualLayers() = 0;
  // Values at a point of the plan: NaN outside the outline, 0 on a field without triangles.
  virtual double GetCellAreaAt(double X, double Y) = 0;
  virtual double GetPileAreaAt(double X, double Y) = 0;
  virtual double GetReinforcedDefModAt(int32_t SoilIndex, double X, double Y) = 0;
  virtual double GetStressPileCoeffAt(int32_t SoilIndex, double X, double Y) = 0;
  virtual double GetStressSoilCoeffAt(int32_t SoilIndex, double X, double Y) = 0;
  virtual IPtr<ISimpleMeshData> GetMeshData() = 0;
};

// Columns on a square or triangular grid inside a drawn polygon. Events: 103 grid kind (TConfigurationType*),
// 104 step (double*).
struct IJetFieldRegular : virtual IJetField {
  static constexpr TGUID IID = guid("{30230CBB-87AA-560E-A5CC-029F884CDBC6}");
  virtual TConfigurationType GetConfigurationType() = 0;
  virtual void SetConfigurationType(TConfigurationType Value) = 0;
  virtual double GetStep() = 0;
  virtual void SetStep(double Value) = 0;
};

// Columns at points placed by the user.
struct IJetFieldIrregular : virtual IJetField {
  static constexpr TGUID IID = guid("{8E36E558-A73D-5634-BA0E-63C60E53FF4F}");
  // The field's own list, not a copy.
  virtual IPtr<common::IKVPointList> GetPilePointList() = 0;
};

struct IJetFieldList : virtual common::INotifiableList<IJetField> {
  static constexpr TGUID IID = guid("{206A5FE1-4468-5A9F-9995-299DD616E8D7}");
  virtual IPtr<IJetFieldRegular> CreateNewRegular() = 0;
  virtual IPtr<IJetFieldRegular> AddNewRegular() = 0;
  virtual IPtr<IJetFieldIrregular> CreateNewIrregular() = 0;
  virtual IPtr<IJetFieldIrregular> AddNewIrregular() = 0;
  // Replaces a regular field by an irregular one with its pile centres; False for a field that is not regular.
  virtual bool TransformToIrregular(int32_t Index) = 0;
  // A new list holding the same field objects, their jet soils untouched.
  virtual IPtr<IJetFieldList> Clone() = 0;
};

// Pile centres of a regular jet field: a grid clipped to a polygon, cached per polygon object.
struct IPileData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{71898B7B-03A1-5810-A957-E132E1FB112E}");
  // The cached list itself (read only, no notifier); empty for a polygon without points or a step that
  // gives no grid.
  virtual IPtr<common::IKVPointList> GetPilePoints(const IPtr<common::IKVPolygon>& Polygon, double Step,
                                                   double Diameter, bool IsQuad) = 0;
};

// A jet field frozen for the calculation. Indices are not checked (pile areas: soil index first).
struct IResultsJetField : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8EA944BF-F7F3-5BE6-932A-B03B60835DEE}");
  virtual IPtr<IJetField> GetSourceJetField() = 0;
  virtual bool GetIsComplex() = 0;
  virtual common::TLPoint GetPoint(int32_t Index) = 0;
  virtual int32_t GetPointCount() = 0;
  virtual common::TLTriangle GetTriangle(int32_t Index) = 0;
  virtual int32_t GetTriangleCount() = 0;
  virtual common::TLTriangleValue GetTrianglePileArea(int32_t SoilIndex, int32_t TriangleIndex) = 0;
  virtual double GetTriangleCellArea(int32_t TriangleIndex) = 0;
  virtual IPtr<IBorehole> GetPileBorehole(int32_t PointIndex) = 0;
  virtual IPtr<ISimpleMeshData> GetMeshData() = 0;
};

struct IResultsJetFieldList : virtual common::IInterfacedList<IResultsJetField> {
  static constexpr TGUID IID = guid("{B7B93D8A-330E-51BA-804C-A0ADF826BA58}");
  virtual IPtr<IResultsJetField> CreateNew() = 0;
  virtual IPtr<IResultsJetField> AddNew() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Auxiliary data (section lines and underlays) and plate sections

// The soil-section polylines of a project and the index of the active one (-1: none; never clamped).
// Edits made through a live point list are reported as a change of the section data (FieldID 101, the
// section data as Sender, no Param), so that the project marks itself modified and keeps its results.
struct ISectionData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{60ABAB7C-5613-5909-8355-ACD8BA82FE30}");
  // The stored (live) point list of section Index, not a copy.
  virtual IPtr<common::IKVPointList> GetSection(int32_t Index) = 0;
  // Replaces section Index by a new section holding a copy of Value.
  virtual void SetSection(int32_t Index, const IPtr<common::IKVPointList>& Value) = 0;
  virtual int32_t GetSectionCount() = 0;
  virtual void SetSectionCount(int32_t Value) = 0;
  virtual int32_t GetActiveIndex() = 0;
  virtual void SetActiveIndex(int32_t Value) = 0;
  // The live point list of the active section; empty when the index is out of range.
  virtual IPtr<common::IKVPointList> GetActiveSection() = 0;
  virtual void Clear() = 0;
  // Appends a new section holding a copy of Value.
  virtual void AddNewSection(const IPtr<common::IKVPointList>& Value) = 0;
};

// A filled polygon of an underlay layer (event of the colour: FieldID 1, Param uint32_t*).
struct IAuxPolygon : virtual common::IKVPolygon {
  static constexpr TGUID IID = guid("{C4CA176E-072B-5E99-A3CD-DB03A9C35403}");
  virtual uint32_t GetFillColor() = 0;
  virtual void SetFillColor(uint32_t Value) = 0;
};

struct IAuxPolygonList : virtual common::INotifiableList<IAuxPolygon> {
  static constexpr TGUID IID = guid("{1110A86E-E1E6-5077-B084-438DEEB2F250}");
  // A new polygon with the list's notifier, appended.
  virtual IPtr<IAuxPolygon> AddNew() = 0;
};

// One layer of an underlay drawing: free points, segments, circles, texts and filled polygons. AllPoints and
// Bound are made by Refresh (empty before it); the transforms move the points collected at the last Refresh
// and the bound's corners. The nearest point is searched over the current free points and segments.
struct IAuxGeometry : virtual common::IGeometricObject {
  static constexpr TGUID IID = guid("{EED9F822-B38D-5C1B-80F6-A24DCFC7F4F0}");
  virtual IPtr<common::IKVPointList> GetPoints() = 0;
  virtual IPtr<common::IKVLineList> GetLines() = 0;
  virtual IPtr<common::IKVCircleList> GetCircles() = 0;
  virtual IPtr<common::IKVTextList> GetTexts() = 0;
  virtual IPtr<IAuxPolygonList> GetPolygons() = 0;
  virtual IPtr<common::IKVPointList> GetAllPoints() = 0;
  virtual IPtr<common::IKVPolygon> GetBound() = 0;
  virtual void Refresh() = 0;
  virtual void Translate(double DX, double DY) = 0;
  // Clockwise for a positive Angle (radians) in a Y-up frame.
  virtual void Rotate(double X0, double Y0, double Angle) = 0;
  virtual void Scale(double X0, double Y0, double CX, double CY) = 0;
  // X' = m11 X + m12 Y + m13, Y' = m21 X + m22 Y + m23; the third row is not used.
  virtual void Transform(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                         double m32, double m33) = 0;
  // A new point (no notifier) at the nearest free point or segment point; empty when there is none.
  virtual IPtr<common::IKVPoint> GetNearestPoint(double X, double Y) = 0;
};

// One underlay: a named list of layers (shared with its clones) with a bound of its own. The group also
// answers IGeometricObject (name events 4 and 3, type name "Подложка").
struct IAuxGeometryGroup : virtual common::INotifiableList<IAuxGeometry> {
  static constexpr TGUID IID = guid("{10A4628D-A42C-54EC-83B4-C8D6A3C21C52}");
  virtual IPtr<common::IKVPolygon> GetBound() = 0;
  // The bound from the layers' present bounds (the layers are not refreshed).
  virtual void Refresh() = 0;
  virtual void Translate(double DX, double DY) = 0;
  virtual void Rotate(double X0, double Y0, double Angle) = 0;
  virtual void Scale(double X0, double Y0, double CX, double CY) = 0;
  virtual void Transform(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                         double m32, double m33) = 0;
  virtual IPtr<common::IKVPoint> GetNearestPoint(double X, double Y) = 0;
  // A new group on the same notifier holding the same layer objects; name and bound are not copied.
  virtual IPtr<IAuxGeometryGroup> Clone() = 0;
  // A new layer with the group's notifier, not added.
  virtual IPtr<IAuxGeometry> CreateNew() = 0;
  virtual IPtr<IAuxGeometry> AddNew() = 0;
};

// The underlays of a project.
struct IAuxGeometryCollection : virtual common::INotifiableList<IAuxGeometryGroup> {
  static constexpr TGUID IID = guid("{6D7F8844-A534-5A7A-B35F-49CA3C2C1AB3}");
  // Layer DataIndex of group GroupIndex; empty when either index is out of range.
  virtual IPtr<IAuxGeometry> GetData(int32_t GroupIndex, int32_t DataIndex) = 0;
  virtual int32_t GetGroupCount() = 0;
  // Raises "Argument out of range" for a bad group index.
  virtual int32_t GetDataCount(int32_t GroupIndex) = 0;
  virtual IPtr<IAuxGeometryCollection> Clone() = 0;
  virtual IPtr<IAuxGeometryGroup> CreateNew() = 0;
  virtual IPtr<IAuxGeometryGroup> AddNew() = 0;
};

// What a project keeps besides its calculation model.
struct IAuxData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{DF055504-08E3-509C-87C6-D0BBC17D2DDD}");
  virtual IPtr<ISectionData> GetSectionData() = 0;
  virtual IPtr<IAuxGeometryCollection> GetGeometryCollection() = 0;
};

// One plate piece on a section line: T1 <= T2 are fractions of the line (0 at its first point), Z the
// plate's level and T its thickness (m). Plain values, no events.
struct ISectionPlate : virtual common::IInterface {
  static constexpr TGUID IID = guid("{18614D8A-4CFF-5EAB-B1AB-1913FEC1C742}");
  virtual double GetT1() = 0;
  virtual void SetT1(double Value) = 0;
  virtual double GetT2() = 0;
  virtual void SetT2(double Value) = 0;
  virtual double GetZ() = 0;
  virtual void SetZ(double Value) = 0;
  virtual double GetT() = 0;
  virtual void SetT(double Value) = 0;
};

struct ISectionPlateList : virtual common::IInterfacedList<ISectionPlate> {
  static constexpr TGUID IID = guid("{038A989F-FA80-5C43-81E4-BF36A1195ACC}");
  // All four values NaN, not added.
  virtual IPtr<ISectionPlate> CreateNewEmpty() = 0;
  virtual IPtr<ISectionPlate> CreateNew(double T1, double T2, double Z, double T) = 0;
  virtual IPtr<ISectionPlate> AddNew(double T1, double T2, double Z, double T) = 0;
  // A new list holding the same piece objects.
  virtual IPtr<ISectionPlateList> Clone() = 0;
};

// The plate type in force and the plate pieces on a straight section line.
struct IPlateData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{E03F6CE9-3378-59E8-8E77-E4AE0D04BE72}");
  virtual IPtr<ISectionPlateList> CreateSection(double X1, double Y1, double X2, double Y2) = 0;
  virtual IPtr<ISectionPlateList> CreateSection(const IPtr<common::IKVPoint>& Point1,
                                                const IPtr<common::IKVPoint>& Point2) = 0;
  // -1 (outside every plate): ptFlexible; otherwise the common type when one is set for all plates.
  virtual TPlateType GetPlateType(int32_t PlateIndex) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Borehole data

// The virtual boreholes of a soil section with the parameter T of each along the section line (0 at its
// start, 1 at its end). An index outside the list raises EArgumentOutOfRangeException.
struct ICalculatedBoreholeList : virtual IBoreholeList {
  static constexpr TGUID IID = guid("{21DD6490-4363-5F61-B812-DC19B1C5BF53}");
  virtual double GetT(int32_t Index) = 0;
};

// Virtual boreholes interpolated between the boreholes of the geology, soil sections, the boreholes'
// triangulation and jet-field values at plan points. Virtual boreholes belong to the caller, have no notifier
// and are in no list; every result is empty (nil) while the geology has no valid borehole.
struct IBoreholeData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{B8BCD6C2-BFBD-57F8-A87E-E61DDB68978F}");
  virtual IPtr<IBorehole> CreateVirtualBorehole(double X, double Y, bool IsWithJet) = 0;
  virtual IPtr<IBorehole> CreateVirtualBorehole(const common::TLPoint& Point, bool IsWithJet) = 0;
  virtual IPtr<ICalculatedBoreholeList> CreateSection(double X1, double Y1, double X2, double Y2) = 0;
  virtual IPtr<ICalculatedBoreholeList> CreateSection(const IPtr<common::IKVPoint>& Point1,
                                                      const IPtr<common::IKVPoint>& Point2) = 0;
  // The triangulation of the valid boreholes; nil when the geology has no borehole.
  virtual IPtr<ISimpleMeshData> GetBoreholeMeshData() = 0;
  // Splits flat triangles of the triangulation by adding boreholes to the geology.
  virtual void Repaire() = 0;
  // Values of jet field JetFieldIndex at a plan point (and level Z) from the jet fields the calculation
  // prepared: cell area and column area (m²), jet modulus mixed with the soil and pile-averaged jet modulus
  // (Pa); NaN where the field has no triangle, column or layer there.
  virtual double GetCellAreaOfJetFieldAt(int32_t JetFieldIndex, double X, double Y) = 0;
  virtual double GetPileAreaOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) = 0;
  virtual double GetDefModOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) = 0;
  virtual double GetDefModPileAvgOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Results, calculated data, the calculation driver and the project

// One mesh triangle: three node indices (orientation not fixed).
struct TMeshElem {
  int32_t Point1Index;
  int32_t Point2Index;
  int32_t Point3Index;
  static TMeshElem Make(int32_t P1, int32_t P2, int32_t P3) { return {P1, P2, P3}; }
};

// The outcome of the plate solvers' iterations of the last calculation.
// crUnconverged: the iterations ran without a convergence norm (cntNone) and stopped after their first pass, so
// the plates and the soil were never brought to agree; the figures stay to be read, but are no solution.
enum TCalcResult : int32_t { crNotCalculated, crValid, crTerminated, crCycled, crUnconverged };
// What the engineer is told of a crUnconverged run.
inline constexpr const char* UnconvergedResultText =
    "Расчет не доведён до сходимости: с условием сходимости «None» итерации остановлены после первого шага, и "
    "осадки плиты и грунта не согласованы. Результаты можно просмотреть, но они недействительны. Выберите условие "
    "сходимости в настройках расчёта и повторите расчёт.";

struct IResultsMeshSide;
struct IMeshElemList;
struct IResultsGeometry;
struct IResultsGeology;
struct IResultsSimpleLoad;
struct IResultsDistLoad;
struct IResultsFlatDistLoad;
struct IResultsSoil;
struct IResultsAreaData;
struct IResultsAreaBoundaryConditions;
struct IResultsPileList;
struct IResultsPlate;
struct IResultsManager;
struct ISchemeCheckerEventList;
struct IFieldData;

// The triangle mesh of a calculation area; nodes and triangles counted from 0.
struct IResultsMesh : virtual common::IInterface {
  static constexpr TGUID IID = guid("{191F346E-B962-5E4A-ACF6-B02A63421870}");
  virtual common::TLPoint GetPoint(int32_t Index) = 0;
  // The node array itself; the solvers and the field filler read and write it in place.
  virtual common::TLPoint* GetPointArray() = 0;
  virtual double GetSurfaceCoef(int32_t Index) = 0;
  virtual double* GetSurfaceCoefArray() = 0;
  virtual int32_t GetPointCount() = 0;
  virtual TMeshElem GetElem(int32_t Index) = 0;
  virtual TMeshElem* GetElemArray() = 0;
  virtual int32_t GetElemCount() = 0;
  virtual IPtr<IResultsMeshSide> GetSide(int32_t Index) = 0;
  virtual int32_t GetSideCount() = 0;
  virtual int32_t GetSpecialVertexID(int32_t Index) = 0;
  virtual int32_t GetSpecialVertexCount() = 0;
  virtual bool GetGeometricDataOf(int32_t ElemIndex, double& Area, double& Sx, double& Sy) = 0;
  virtual bool IsElemInPolygon(int32_t ElemIndex, const IPtr<common::IKVPolygon>& Polygon) = 0;
  virtual int32_t GetElemIndexByPoint(double X, double Y) = 0;
  virtual IPtr<IMeshElemList> GetElemsOfNode(int32_t NodeIndex) = 0;
};

// One calculation area of the results.
struct IResultsArea : virtual common::IInterface {
  static constexpr TGUID IID = guid("{09204D5B-83F6-5B9F-9B88-26D3DACD1D46}");
  virtual IPtr<IResultsGeometry> GetGeometry() = 0;
  virtual IPtr<IResultsMesh> GetMesh() = 0;
  virtual IPtr<IResultsGeology> GetGeology() = 0;
  virtual IPtr<IResultsSimpleLoad> GetSimpleLoad() = 0;
  virtual IPtr<IResultsDistLoad> GetLoad() = 0;
  virtual IPtr<IResultsFlatDistLoad> GetFlatLoad() = 0;
  virtual IPtr<IResultsSoil> GetSoil() = 0;
  // The result of the last stored iteration.
  virtual IPtr<IResultsAreaData> GetData() = 0;
  virtual IPtr<IResultsAreaData> GetSubData(int32_t Index) = 0;
  virtual int32_t GetSubDataCount() = 0;
  virtual IPtr<IResultsAreaBoundaryConditions> GetBoundaryConditions() = 0;
  virtual IPtr<IResultsPileList> GetPiles() = 0;
};

// The results root: everything a calculation produces.
struct IResults : virtual common::IInterface {
  static constexpr TGUID IID = guid("{BD43573F-B1F4-522B-B937-00FF49955088}");
  virtual bool GetIsValid() = 0;
  // The scheme checker's events of the last check; may be nil.
  virtual IPtr<ISchemeCheckerEventList> GetEvents() = 0;
  virtual IPtr<IResultsArea> GetArea(int32_t Index) = 0;
  virtual int32_t GetAreaCount() = 0;
  virtual IPtr<IResultsSimpleLoad> GetOuterLoad() = 0;
  virtual IPtr<IResultsPlate> GetPlate(int32_t Index) = 0;
  virtual int32_t GetPlateCount() = 0;
  virtual IPtr<IResultsJetField> GetJetField(int32_t Index) = 0;
  virtual int32_t GetJetFieldCount() = 0;
  virtual IPtr<IResultsManager> GetResultsManager() = 0;
  virtual TCalcResult GetCalcResult() = 0;
};

// Values at depth under a mesh node of a calculation area (AreaIndex, PointIndex) at level Z: the vertical
// stress from the loads (Pa) and the soil's deformation modulus without and with jet grouting (Pa); 0 while the
// results are not valid.
struct IFieldData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{B64210DC-D675-54B8-AFD6-C31EF3C6178C}");
  virtual double GetSzpAt(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
  virtual double GetDefMod0At(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
  virtual double GetDefModEffAt(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
};

// What the core derives from the model rather than stores.
struct ICalculatedData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{1DAF216D-2A02-55D7-86FD-160DFB02DBD2}");
  virtual IPtr<IBoreholeData> GetBoreholeData() = 0;
  virtual IPtr<IPlateData> GetPlateData() = 0;
  virtual IPtr<IPileData> GetPileData() = 0;
  virtual IPtr<IFieldData> GetFieldData() = 0;
};

// The calculation driver.
struct ISolver : virtual common::IInterface {
  static constexpr TGUID IID = guid("{0C7BE3BD-1FD5-5880-9914-8628E5D507C7}");
  virtual bool Check() = 0;
  virtual void CreateMesh() = 0;
  virtual void Solve(bool IsContinueIfNeed) = 0;
  virtual void RecalcResults() = 0;
  virtual void RefreshResults() = 0;
  // Why the last CreateMesh, Solve or RecalcResults ended early: the text of what was raised, or the name of
  // the stage that answered False or after which a stop ended the run; empty after success.
  virtual std::string GetErrorText() = 0;
};

// Text-file tools for testing the core: point loads from a table, the mesh of one area to a file.
struct IDebugFeatures : virtual common::IInterface {
  static constexpr TGUID IID = guid("{BFD0C628-1DD9-5A62-A110-9F602B68BE1F}");
  virtual void AddPointLoadsFromTextFile(const std::string& FileName) = 0;
  virtual void SaveMeshToTextFile(const std::string& FileName, int32_t AreaIndex) = 0;
};

// The one object through which the program reaches the calculation core.
struct IRuvoltProject : virtual common::IKorvaneProject {
  static constexpr TGUID IID = guid("{4DC56BBB-383A-5011-8D82-459A082FC6C1}");
  virtual IPtr<IModel> GetModel() = 0;
  virtual IPtr<ICalculatedData> GetCalculatedData() = 0;
  virtual IPtr<IResults> GetResults() = 0;
  virtual IPtr<ISettings> GetSettings() = 0;
  virtual IPtr<IAuxData> GetAuxData() = 0;
  virtual IPtr<common::IExecutorController> GetSolverExecutor() = 0;
  virtual IPtr<IDebugFeatures> GetDebugFeatures() = 0;
  virtual void RegNotifyFunc(const IPtr<common::ISubscriber>& Subscriber) = 0;
  virtual void UnRegNotifyFunc(const IPtr<common::ISubscriber>& Subscriber) = 0;
  virtual void LockNotification() = 0;
  virtual void UnlockNotification() = 0;
  virtual void CreateMesh() = 0;
  virtual void Solve() = 0;
  virtual void Repaire() = 0;
};


// ---------------------------------------------------------------------------------------------------------
// Results containers of the calculation areas: mesh, area geometry and geology, node constraints, result
// loads, soil nodes with their settlement tables, piles, per-iteration area data and the areas themselves.
// Arrays are in the numbering of the area's mesh; accessors by index do not check the index.

// A loaded mesh triangle: plate index, node indices, level (m) and the pressure at each node (Pa).
struct TLoadElem {
  int32_t PlateIndex;
  int32_t Point1Index;
  int32_t Point2Index;
  int32_t Point3Index;
  double Z;
  double Pressure1;
  double Pressure2;
  double Pressure3;
  static TLoadElem Make(int32_t PlateIndex, int32_t Point1Index, int32_t Point2Index, int32_t Point3Index, double Z,
                        double Pressure1, double Pressure2, double Pressure3) {
    return {PlateIndex, Point1Index, Point2Index, Point3Index, Z, Pressure1, Pressure2, Pressure3};
  }
  // The plate index is not compared.
  bool HasPointIndex(int32_t Index) const {
    return Point1Index == Index || Point2Index == Index || Point3Index == Index;
  }
};

// One value per node of a mesh triangle, in the triangle's node order.
struct TElemValue {
  double Value1;
  double Value2;
  double Value3;
  static TElemValue Make(double Value1, double Value2, double Value3) { return {Value1, Value2, Value3}; }
};

// One side of a polygon of the area geometry with the mesh nodes on it, from its first end to its last.
struct IResultsMeshSide : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8F18FEE6-C75B-531E-8491-0BFF7752A96F}");
  virtual int32_t GetPolygonIndex() = 0;
  virtual int32_t GetPoint1Index() = 0;
  virtual int32_t GetPoint2Index() = 0;
  virtual int32_t GetNodeIndex(int32_t Index) = 0;
  virtual int32_t GetNodeCount() = 0;
};

struct IMeshElemList : virtual common::IInterfacedList<TMeshElem> {
  static constexpr TGUID IID = guid("{3B4B0349-791D-5AEA-A422-61CE45C4BD57}");
};

// Polygons, plate index, special vertices and the compressible depth of a calculation area.
struct IResultsGeometry : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8BE62904-01DF-5619-8674-45EAF6B84192}");
  // -1 for an area outside every plate.
  virtual int32_t GetPlateIndex() = 0;
  virtual IPtr<common::IKVPolygon> GetPolygon(int32_t Index) = 0;
  virtual int32_t GetPolygonCount() = 0;
  virtual IPtr<common::IKVPoint> GetSpecialVertex(int32_t Index) = 0;
  virtual int32_t GetSpecialVertexCount() = 0;
  // The jet field (its index in the model) and the pile of it that special vertex Index stands for, as the
  // calculation geometry placed it; -1 for a vertex added without them.
  virtual int32_t GetSpecialVertexField(int32_t Index) = 0;
  virtual int32_t GetSpecialVertexPile(int32_t Index) = 0;
  // m; NaN until the initial soil pass sets it.
  virtual double GetUsedHc() = 0;
  virtual double GetArea() = 0;
  // In one of the polygons (tolerance 0).
  virtual bool IsContainPoint(double X, double Y) = 0;
  virtual bool IsContainPoint(const IPtr<common::IKVPoint>& Point) = 0;
  // Wholly in one of the polygons: a polygon straddling two of them is not contained.
  virtual bool IsContainPolygon(const IPtr<common::IKVPolygon>& Polygon) = 0;
};

// The virtual boreholes of the area's mesh nodes, with and without the jet-grouted layers.
struct IResultsGeology : virtual common::IInterface {
  static constexpr TGUID IID = guid("{5BE06B24-5F8E-5CA7-9F75-9D20652A7B8C}");
  virtual IPtr<IBorehole> GetBorehole(int32_t Index) = 0;
  virtual int32_t GetBoreholeCount() = 0;
  virtual IPtr<IBorehole> GetInitBorehole(int32_t Index) = 0;
  virtual int32_t GetInitBoreholeCount() = 0;
};

// Node constraints of an area; a record with node -1 or a NaN value constrains nothing.
struct IResultsAreaBoundaryConditions : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8D64F8A0-2C20-55D3-AC9D-87AAFA999CEF}");
  virtual int32_t GetNodeIndex(int32_t Index) = 0;
  virtual TBoundaryConditionType GetBCType(int32_t Index) = 0;
  virtual double GetValue(int32_t Index) = 0;
  virtual int32_t GetCount() = 0;
};

// A linear load turned into pressures at the nodes of the elements it crosses (three entries per element).
struct IResultsSurfaceLinearLoad : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{32CD26CA-1641-5B9A-9A81-AD0BFAFCA8A4}");
  virtual int32_t GetElemID(int32_t Index) = 0;
  virtual int32_t* GetElemIDs() = 0;
  // Index from 0 to 3 * ElemCount - 1.
  virtual int32_t GetPointID(int32_t Index) = 0;
  virtual int32_t* GetPointArray() = 0;
  virtual double GetSigma(int32_t Index) = 0;
  virtual double* GetSigmaArray() = 0;
  virtual int32_t GetElemCount() = 0;
};

struct IResultsSurfaceLinearLoadList : virtual common::INotifiableList<IResultsSurfaceLinearLoad> {
  static constexpr TGUID IID = guid("{3DFB8228-2F0B-5743-91F2-C4331B41933F}");
  // A new empty load with the list's notifier; not added.
  virtual IPtr<IResultsSurfaceLinearLoad> CreateNew() = 0;
  virtual IPtr<IResultsSurfaceLinearLoad> AddNew() = 0;
  // A new list on the same notifier holding the same load objects.
  virtual IPtr<IResultsSurfaceLinearLoadList> Clone() = 0;
};

// A linear load cut into one piece per mesh element it crosses.
struct IResultsLinearLoad : virtual common::IInterface {
  static constexpr TGUID IID = guid("{14E09BA4-609A-533B-A78D-38ADAFDC5C20}");
  virtual int32_t GetElemCount() = 0;
  virtual int32_t GetElemID(int32_t Index) = 0;
  virtual common::TLPoint GetPoint1R(int32_t Index) = 0;
  virtual common::TLPoint GetPoint2R(int32_t Index) = 0;
  virtual common::TBaricentricCoordinates GetPoint1L(int32_t Index) = 0;
  virtual common::TBaricentricCoordinates GetPoint2L(int32_t Index) = 0;
  virtual double GetForce1(int32_t Index) = 0;
  virtual double GetForce2(int32_t Index) = 0;
  virtual double GetLength(int32_t Index) = 0;
  virtual int32_t GetBound(int32_t Index) = 0;
  // The first record of element ElemID; -1 when the load does not cross that element.
  virtual int32_t GetIndexByElemID(int32_t ElemID) = 0;
};

struct IResultsLinearLoadList : virtual common::IInterfacedList<IResultsLinearLoad> {
  static constexpr TGUID IID = guid("{D45B0CD8-C81E-52AB-9372-499E895735FF}");
  virtual IPtr<IResultsLinearLoad> CreateNewEmpty() = 0;
  virtual IPtr<IResultsLinearLoad> AddNewEmpty() = 0;
};

// An area load mapped onto the mesh elements: one flag per element, a level and a pressure.
struct IResultsAreaLoad : virtual common::IInterface {
  static constexpr TGUID IID = guid("{20FF5538-4DE3-5195-895F-76390C8ABB71}");
  // False for an index without a flag (negative included).
  virtual bool GetIsElemUsed(int32_t ElemIndex) = 0;
  virtual double GetZ() = 0;
  virtual double GetValue() = 0;
  // Area and static moments of the used elements of Mesh; False (out values untouched) for a missing or
  // empty mesh.
  virtual bool GetGeometricData(const IPtr<IResultsMesh>& Mesh, double& Area, double& Sx, double& Sy) = 0;
};

struct IResultsAreaLoadList : virtual common::IInterfacedList<IResultsAreaLoad> {
  static constexpr TGUID IID = guid("{DEBB004C-D5BC-5B5A-89A1-6F9AB80050A5}");
  // No flags, Z NaN, Value 0; not added.
  virtual IPtr<IResultsAreaLoad> CreateNewEmpty() = 0;
  // The IDCount element indices at IDArray are used; not added. A negative index raises ECEInvalidValue.
  virtual IPtr<IResultsAreaLoad> CreateNew(const int32_t* IDArray, int32_t IDCount, double Z, double Value) = 0;
  virtual IPtr<IResultsAreaLoad> AddNew(const int32_t* IDArray, int32_t IDCount, double Z, double Value) = 0;
  // A new list holding the same load objects.
  virtual IPtr<IResultsAreaLoadList> Clone() = 0;
};

// The area's mesh nodes and one load triangle per mesh element.
struct IResultsDistLoad : virtual common::IInterface {
  static constexpr TGUID IID = guid("{6A4E502E-8174-5997-8BEE-BA29CEBABC78}");
  virtual common::TLPoint GetPoint(int32_t Index) = 0;
  virtual common::TLPoint* GetPointArray() = 0;
  virtual int32_t GetPointCount() = 0;
  virtual TLoadElem GetElem(int32_t Index) = 0;
  virtual TLoadElem* GetElemArray() = 0;
  virtual int32_t GetElemCount() = 0;
  virtual bool GetElemPoints(int32_t TriangleIndex, common::TLPoint& Point1, common::TLPoint& Point2,
                             common::TLPoint& Point3) = 0;
};

// One pressure per mesh node (Pa) at one level (m).
struct IResultsFlatDistLoad : virtual common::IInterface {
  static constexpr TGUID IID = guid("{DE4F5B8C-9192-5AAC-8457-F3A01A91568D}");
  virtual double GetSigma(int32_t Index) = 0;
  // The only way to write a pressure.
  virtual double* GetSigmaArray() = 0;
  virtual int32_t GetSigmaCount() = 0;
  virtual double GetZ() = 0;
};

// The loads of an area as entered, with their mappings onto the area's mesh.
struct IResultsSimpleLoad : virtual common::IInterface {
  static constexpr TGUID IID = guid("{09BEC061-9014-577F-9F91-EC24D562DC89}");
  virtual IPtr<IPointLoad> GetPointLoad(int32_t Index) = 0;
  virtual int32_t GetPointLoadCount() = 0;
  virtual IPtr<ILinearLoad> GetLinearLoad(int32_t Index) = 0;
  // Index runs over the linear loads; the entry may be nil in the outer load.
  virtual IPtr<IResultsSurfaceLinearLoad> GetSurfaceLinearLoad(int32_t Index) = 0;
  virtual int32_t GetLinearLoadCount() = 0;
  virtual IPtr<IResultsLinearLoad> GetElemLinearLoad(int32_t Index) = 0;
  virtual int32_t GetElemLinearLoadCount() = 0;
  virtual IPtr<IAreaLoad> GetAreaLoad(int32_t Index) = 0;
  virtual int32_t GetAreaLoadCount() = 0;
  virtual IPtr<IResultsAreaLoad> GetElemAreaLoad(int32_t Index) = 0;
  virtual int32_t GetElemAreaLoadCount() = 0;
};

// Which rule fixed the adopted compressible thickness.
enum TlsHcCondition : int32_t {
  lshcUnknown,
  lshcMain,
  lshcHmin,
  lshcStrongSoil,
  lshcWeakSoil,
  lshcWeakSoilCondition,
  lshcSetting
};

// The compressible thickness by each rule of the layerwise summation and the adopted one (m, NaN: the rule
// did not apply).
struct IHcData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{F1597493-2BC8-5665-AD84-EA7182880DD6}");
  virtual TlsHcCondition GetHcCondition() = 0;
  virtual double GetHcMain() = 0;
  virtual double GetHcMin() = 0;
  virtual double GetHcStrong() = 0;
  virtual double GetHcWeakFoot() = 0;
  virtual double GetHcWeakCondition() = 0;
  virtual double GetHcSetting() = 0;
  virtual double GetHc() = 0;
};

// A row of a settlement table whatever the method. DH is H2 - H1 (NaN when negative), Szp the mean of the
// two foundation stresses.
struct IResultsSettlementLayer : virtual common::IInterface {
  static constexpr TGUID IID = guid("{08042C41-0156-5094-8EAE-D2CE54FCAB1B}");
  virtual double GetH1() = 0;
  virtual double GetH2() = 0;
  virtual double GetDH() = 0;
  virtual double GetG() = 0;
  virtual double GetSzp1() = 0;
  virtual double GetSzp2() = 0;
  virtual double GetSzp() = 0;
  virtual double GetSzg1() = 0;
  virtual double GetSzg2() = 0;
  virtual double GetDS() = 0;
  virtual double GetS() = 0;
};

// A sub-layer of the layerwise summation; Szgamma is the mean of the two excavation stresses.
struct ILayerwiseSummationLayer : virtual IResultsSettlementLayer {
  static constexpr TGUID IID = guid("{BE5FBBE8-8710-5FA9-BCDB-E17F04192450}");
  virtual double GetE() = 0;
  virtual double GetKSzg1() = 0;
  virtual double GetKSzg2() = 0;
  virtual double GetSzgamma1() = 0;
  virtual double GetSzgamma2() = 0;
  virtual double GetSzgamma() = 0;
};

// The three kinds of soil node, in the order of their classes.
enum TResultsSoilNodeType : int32_t { rsntBasic, rsntLayerwiseSummation, rsntLSPileFoundation };

// The soil settlement at a mesh node (m) and whether it was computed.
struct IResultsSoilNode : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8679CD6E-D3DE-5483-A932-01B089F7CB16}");
  virtual bool GetIsValid() = 0;
  virtual double GetSettlement() = 0;
};

// A node computed by layerwise summation: its thickness record and settlement table. Sef is the table's
// settlement, AddS a settlement added to it.
struct IResultsSoilNodeLayerwiseSummation : virtual IResultsSoilNode {
  static constexpr TGUID IID = guid("{D391F7AB-9026-59AF-B4CA-15AA133D9FBA}");
  virtual IPtr<IHcData> GetHcData() = 0;
  // Nil for an index outside the table.
  virtual IPtr<ILayerwiseSummationLayer> GetLayer(int32_t Index) = 0;
  virtual int32_t GetLayerCount() = 0;
  virtual int32_t GetHcLayerIndex() = 0;
  virtual double GetSef() = 0;
  virtual double GetAddS() = 0;
};

// A layerwise node under jet columns treated as a conditional foundation: the settlements from the punching
// (Sp) and the compression (Sc) of the columns.
struct IResultsSoilNodeLayerwiseSummationPileFoundation : virtual IResultsSoilNodeLayerwiseSummation {
  static constexpr TGUID IID = guid("{3D231771-DD0A-54AB-8ECE-979790EC0559}");
  double GetSef() override = 0;
  virtual double GetSp() = 0;
  virtual double GetSc() = 0;
};

// The soil nodes of an area, node i for mesh node i.
struct IResultsSoil : virtual common::IInterface {
  static constexpr TGUID IID = guid("{5DF1263A-965C-59D4-A72F-D1E3A37E4AAD}");
  virtual IPtr<IResultsSoilNode> GetSoilNode(int32_t Index) = 0;
  virtual int32_t GetSoilNodeCount() = 0;
};

// One stretch of a pile column lying in one soil layer (NaN: not given). Events: 101 diameter, 102 modulus,
// 103 length (Param: double*).
struct IPileLayer : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{939E4D32-458C-5C11-B498-F6F28B45E93C}");
  virtual double GetDiameter() = 0;  // m
  virtual void SetDiameter(double Value) = 0;
  virtual double GetDefMod() = 0;  // Pa
  virtual void SetDefMod(double Value) = 0;
  virtual double GetLength() = 0;  // m
  virtual void SetLength(double Value) = 0;
};

// The layers of a pile, top down.
struct IPileLayerList : virtual common::INotifiableList<IPileLayer> {
  static constexpr TGUID IID = guid("{932E8603-F2BF-53C3-A175-33E6F9891E13}");
  virtual IPtr<IPileLayer> CreateNewEmpty() = 0;
  virtual IPtr<IPileLayer> CreateNew(double Diameter, double DefMod, double Length) = 0;
  virtual IPtr<IPileLayer> AddNewEmpty() = 0;
  virtual IPtr<IPileLayer> AddNew(double Diameter, double DefMod, double Length) = 0;
  // A new list on the same notifier holding the same layer objects.
  virtual IPtr<IPileLayerList> Clone() = 0;
};

// A pile: its head (X, Y of the axis, Z of the head), its layers and the borehole at it.
struct IPile : virtual common::IModelObject {
  static constexpr TGUID IID = guid("{C0DDB7A4-B7D9-527C-AC08-3298E5A915BF}");
  virtual IPtr<common::IKVPoint3d> GetPosition() = 0;
  virtual IPtr<IPileLayerList> GetLayerList() = 0;
  virtual IPtr<IPileLayer> GetLayer(int32_t Index) = 0;
  virtual int32_t GetLayerCount() = 0;
  virtual IPtr<IBorehole> GetBorehole() = 0;
  virtual void SetBorehole(const IPtr<IBorehole>& Value) = 0;
  // The layers' lengths summed, 0 without layers.
  virtual double GetLength() = 0;
  // Over the layer diameters that are numbers; NaN when there is none.
  virtual double GetMinDiameter() = 0;
  virtual double GetMaxDiameter() = 0;
};

// One pile of a calculation area with its stiffness records (pile index in the area, stiffness N/m).
struct IResultsPile : virtual common::IInterface {
  static constexpr TGUID IID = guid("{C36A9582-C083-5D71-B97B-A4A3403A0AF2}");
  virtual int32_t GetAreaID() = 0;
  virtual IPtr<IPile> GetPile() = 0;
  virtual int32_t GetPileID(int32_t Index) = 0;
  // The mesh node of the pile that record Index refers to; ECEInvalidValue when the mesh has no special
  // vertex for it.
  virtual int32_t GetNodeID(int32_t Index) = 0;
  virtual double GetK(int32_t Index) = 0;
  virtual int32_t GetPileCount() = 0;
  virtual int32_t GetSpecialVertexIDOfPile(int32_t PileIndex) = 0;
};

struct IResultsPileList : virtual common::IInterfacedList<IResultsPile> {
  static constexpr TGUID IID = guid("{B0F42761-4968-51A5-BEBA-9C6D1C9C669B}");
  // A pile without notifier at (X, Y, Z) on the area mesh Mesh; not added.
  virtual IPtr<IResultsPile> CreateNew(const IPtr<IResultsMesh>& Mesh, double X, double Y, double Z) = 0;
  virtual IPtr<IResultsPile> AddNew(const IPtr<IResultsMesh>& Mesh, double X, double Y, double Z) = 0;
  // Appends the items of Piles (the same objects); nothing for nil.
  virtual void AddList(const IPtr<IResultsPileList>& Piles) = 0;
};

// The result arrays of one stored iteration of an area: per node, per triangle (one value per node of the
// triangle) and per pile. A value nobody wrote is NaN.
struct IResultsAreaData : virtual common::IInterface {
  static constexpr TGUID IID = guid("{D144C4E9-E805-58F4-9A06-AB069B332CA8}");
  virtual int32_t GetNodeCount() = 0;
  virtual int32_t GetElemCount() = 0;
  virtual int32_t GetPileCount() = 0;
  virtual double GetSp(int32_t Index) = 0;
  virtual double GetSg(int32_t Index) = 0;
  virtual double GetP(int32_t Index) = 0;
  virtual double GetKg(int32_t Index) = 0;
  virtual double GetHc(int32_t Index) = 0;
  virtual double GetFiX(int32_t Index) = 0;
  virtual double GetFiY(int32_t Index) = 0;
  virtual double GetSpfef(int32_t Index) = 0;
  virtual double GetSpfp(int32_t Index) = 0;
  virtual double GetSpfc(int32_t Index) = 0;
  virtual TElemValue GetQEps1(int32_t Index) = 0;
  virtual TElemValue GetQEps2(int32_t Index) = 0;
  virtual TElemValue GetQEps3(int32_t Index) = 0;
  virtual TElemValue GetMx(int32_t Index) = 0;
  virtual TElemValue GetMy(int32_t Index) = 0;
  virtual TElemValue GetMxy(int32_t Index) = 0;
  virtual TElemValue GetSigXt(int32_t Index) = 0;
  virtual TElemValue GetSigXb(int32_t Index) = 0;
  virtual TElemValue GetSigYt(int32_t Index) = 0;
  virtual TElemValue GetSigYb(int32_t Index) = 0;
  virtual TElemValue GetSigXYt(int32_t Index) = 0;
  virtual TElemValue GetSigXYb(int32_t Index) = 0;
  virtual double GetPileK(int32_t Index) = 0;
  virtual double GetPileS(int32_t Index) = 0;
  virtual double GetPileF(int32_t Index) = 0;
};

// The area that the calculation geometry makes for a plate, with the plate's surface loads.
struct IResultsPlateArea : virtual IResultsArea {
  static constexpr TGUID IID = guid("{DAE63E43-0AE4-50C8-925C-1D4B0754258E}");
  virtual IPtr<IResultsFlatDistLoad> GetSurfLoad() = 0;
  virtual IPtr<IResultsDistLoad> GetInitLoad() = 0;
  virtual IPtr<IResultsFlatDistLoad> GetInitSurfLoad() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Scheme checker events, result plates, result fields and the results manager

// The class of a scheme checker finding; no check raises a hint.
enum TSchemeCheckerEventClass : uint8_t { scecHint, scecWarning, scecError };

// What a finding is about; it selects the finding's text.
enum TSchemeCheckerEventType : uint8_t {
  scetGeologyEmpty,
  scetBoreholesEmpty,
  scetGeologyGNA,
  scetGeologyGSatNA,
  scetPlatesIntersect,
  scetPlatesOverGround,
  scetJetOverflow,
  scetJetLesserThenPlate,
  scetJetInvalid,
  scetJetWrongDepth_PlateUpper,
  scetJetWrongDepth_PlateLower,
  scetJetPileNotWorkForFlexPlate,
  scetJetOfPlateInvalid,
  scetPlatesNonLoaded,
  scetWaterLayersIntersected,
  scetSettlementsTooLarge,
  // A value the calculation cannot use (a setting, a plate, a soil, a borehole, a load); the finding carries
  // its own text that names the object.
  scetValueInvalid,
  scetPlatesEmpty,
  // Plates whose base lies below the bottom of the deepest borehole: the soil under them is not given, and
  // the calculation carries the last layer on downwards.
  scetPlatesBelowBoreholes
};

// One finding of the scheme checker or of a check during the calculation; immutable.
struct ISchemeCheckerEvent : virtual common::IInterface {
  static constexpr TGUID IID = guid("{D446AEA9-5750-5577-899D-8F2A2D672DDF}");
  virtual TSchemeCheckerEventClass GetEventClass() = 0;
  virtual TSchemeCheckerEventType GetEventType() = 0;
  // The model objects concerned (shared, not copied); empty for the types without objects.
  virtual IPtr<common::IModelObjectList> GetEvilObjects() = 0;
};

struct ISchemeCheckerEventList : virtual common::IInterfacedList<ISchemeCheckerEvent> {
  static constexpr TGUID IID = guid("{B43A3867-ABB8-5DEF-8ABA-CA508BCD88FB}");
  virtual int32_t GetHintCount() = 0;
  virtual int32_t GetWarningCount() = 0;
  virtual int32_t GetErrorCount() = 0;
};

// Pre-calculation data of a result plate: its areas (indices in the results' area list), plan area, static
// moments (Sx = integral of Y, Sy = integral of X), centroid and the resultants of its loads; NaN until set.
struct IResultsPlatePreCalc : virtual common::IInterface {
  static constexpr TGUID IID = guid("{9AE81CDC-F477-5CD3-859B-13D4DC67F6E2}");
  virtual int32_t GetAreaID(int32_t AreaIDIndex) = 0;
  virtual int32_t GetAreaIDCount() = 0;
  virtual double GetArea() = 0;
  virtual double GetSx() = 0;
  virtual double GetSy() = 0;
  virtual double GetXc() = 0;
  virtual double GetYc() = 0;
  virtual double GetFz0() = 0;
  virtual double GetMx0() = 0;
  virtual double GetMy0() = 0;
};

// One result plate per model plate: its calculation type, the merged mesh of its areas with the maps from
// each area's nodes and elements into it, its piles and its rigid-body values and resultants (NaN until set).
// AreaIDIndex is a position in the pre-calculation's area list; indices are not checked.
struct IResultsPlate : virtual common::IInterface {
  static constexpr TGUID IID = guid("{C74F4663-C012-5A0C-A203-CCA23714AB12}");
  virtual IPtr<IResultsPlatePreCalc> GetPreCalc() = 0;
  virtual TPlateType GetPlateType() = 0;
  // Nil before the areas are merged.
  virtual IPtr<IResultsMesh> GetMesh() = 0;
  virtual IPtr<IResultsPileList> GetPiles() = 0;
  virtual int32_t GetArea2PlateMeshNodeCount(int32_t AreaIDIndex) = 0;
  virtual int32_t GetArea2PlateMeshNodeIndex(int32_t AreaIDIndex, int32_t NodeIDIndex) = 0;
  virtual int32_t GetArea2PlateMeshElemCount(int32_t AreaIDIndex) = 0;
  virtual int32_t GetArea2PlateMeshElemIndex(int32_t AreaIDIndex, int32_t ElemIDIndex) = 0;
  virtual double GetUz0() = 0;
  virtual double GetFiX() = 0;
  virtual double GetFiY() = 0;
  virtual double GetFz() = 0;
  virtual double GetMx() = 0;
  virtual double GetMy() = 0;
  // The area position and the area's element of a merged element; false (outs untouched) outside the
  // merged range.
  virtual bool GetAreaElemIndex(int32_t PlateElemIndex, int32_t& AreaIDIndex, int32_t& ElemIndex) = 0;
};

struct IResultsPlateList : virtual common::IInterfacedList<IResultsPlate> {
  static constexpr TGUID IID = guid("{2721D69E-94FE-53DE-8440-D79EBDF7A7B9}");
  // A new plate, not added.
  virtual IPtr<IResultsPlate> CreateNew() = 0;
  virtual IPtr<IResultsPlate> AddNew() = 0;
  // A new list holding the same plates.
  virtual IPtr<IResultsPlateList> Clone() = 0;
};

// The kinds of result field for display.
enum TResultsFieldType : int32_t {
  rftPlateLoad,
  rftSurfaceLoad,
  rftS,
  rftSPlate,
  rftSef,
  rftSp,
  rftSc,
  rftCoSR,
  rftQEps1,
  rftQEps2,
  rftQEps3,
  rftMx,
  rftMy,
  rftMxy,
  rftSigXt,
  rftSigXb,
  rftSigYt,
  rftSigYb,
  rftSigXYt,
  rftSigXYb,
  rftFiX,
  rftFiY,
  rftStressJetPile,
  rftStressJetSoil,
  rftDefMod0,
  rftDefModEff
};
inline constexpr int32_t ResultsFieldTypeCount = int32_t(rftDefModEff) + 1;

enum TResultsPileFieldType : int32_t { rpftStiffness, rpftSettlement, rpftForce };
inline constexpr int32_t ResultsPileFieldTypeCount = int32_t(rpftForce) + 1;

// A display field: three values per triangle (its corners in corner order), and flat values of the same
// length used when the field is flatable. Indices are not checked.
struct IResultsField2D : virtual common::IInterface {
  static constexpr TGUID IID = guid("{B090AB10-4011-5CCD-9868-0E6442CF2E63}");
  virtual double GetValue(int32_t Index) = 0;
  // Nil when there is no value.
  virtual double* GetValueArray() = 0;
  // The flat value when flatable, else the plain one.
  virtual double GetFlatValue(int32_t Index) = 0;
  virtual double* GetFlatValueArray() = 0;
  virtual int32_t GetElemCount() = 0;
  virtual bool GetIsFlatable() = 0;
};

// One value per pile.
struct IResultsPileField2D : virtual common::IInterface {
  static constexpr TGUID IID = guid("{F850BD73-D46F-5179-ABE2-AC8D91E55804}");
  virtual double GetValue(int32_t Index) = 0;
  virtual double* GetValueArray() = 0;
  virtual int32_t GetPileCount() = 0;
};

// The display fields per field type and stored iteration (the last one is the final result), beside the
// corner points of all triangles of all areas (three per triangle) and the piles' points and diameters.
// An iteration index outside the stored ones means the last; nil when none is stored.
struct IResultsFieldManager : virtual common::IInterface {
  static constexpr TGUID IID = guid("{3AA2864A-6594-59B9-8B1C-4E3A8A45D016}");
  virtual common::TLPoint GetMeshPoint(int32_t Index) = 0;
  virtual common::TLPoint* GetMeshPointArray() = 0;
  virtual int32_t GetMeshPointCount() = 0;
  virtual IPtr<IResultsField2D> GetField2D(TResultsFieldType FieldType) = 0;
  virtual IPtr<IResultsField2D> GetSubField2D(int32_t IterIndex, TResultsFieldType FieldType) = 0;
  virtual common::TLPoint GetPilePoint(int32_t Index) = 0;
  virtual common::TLPoint* GetPilePointArray() = 0;
  virtual double GetPileDiameter(int32_t Index) = 0;
  virtual double* GetPileDiameterArray() = 0;
  virtual int32_t GetPilePointCount() = 0;
  virtual IPtr<IResultsPileField2D> GetPileField2D(TResultsPileFieldType FieldType) = 0;
  virtual IPtr<IResultsPileField2D> GetPileSubField2D(int32_t IterIndex, TResultsPileFieldType FieldType) = 0;
  virtual int32_t GetIterCount() = 0;
  // False with the outs untouched when there is no such field.
  virtual bool GetFieldData(TResultsFieldType FieldType, common::TLPoint*& PointArray, double*& ValueArray,
                            int32_t& ElemCount) = 0;
  virtual bool GetSubFieldData(int32_t IterIndex, TResultsFieldType FieldType, bool IsFlat,
                               common::TLPoint*& PointArray, double*& ValueArray, int32_t& ElemCount) = 0;
  virtual bool GetSubFieldData(int32_t IterIndex, TResultsFieldType FieldType, common::TLPoint*& PointArray,
                               double*& ValueArray, int32_t& ElemCount) = 0;
  virtual bool GetPileFieldData(TResultsPileFieldType FieldType, common::TLPoint*& PointArray,
                                double*& DiameterArray, double*& ValueArray, int32_t& PileCount) = 0;
  virtual bool GetPileSubFieldData(int32_t IterIndex, TResultsPileFieldType FieldType, common::TLPoint*& PointArray,
                                   double*& DiameterArray, double*& ValueArray, int32_t& PileCount) = 0;
};

// The summary of one plate: soil (Sg) and plate (Sp) settlement minimum, maximum, mean and largest gradient
// (m, m/m), compressible depth (m) and the plate's resultants (N, N·m).
struct IResultsPlateAreaSummary : virtual common::IInterface {
  static constexpr TGUID IID = guid("{3F946621-44F8-57FE-8129-F19D400F7461}");
  virtual double GetSgMin() = 0;
  virtual double GetSgMax() = 0;
  virtual double GetSgAvg() = 0;
  virtual double GetSgGrd() = 0;
  virtual double GetSpMin() = 0;
  virtual double GetSpMax() = 0;
  virtual double GetSpAvg() = 0;
  virtual double GetSpGrd() = 0;
  virtual double GetHMin() = 0;
  virtual double GetHMax() = 0;
  virtual double GetHAvg() = 0;
  virtual double GetFz() = 0;
  virtual double GetMx() = 0;
  virtual double GetMy() = 0;
};

// The queries of the result views on a finished calculation. Point queries answer only on valid results.
struct IResultsManager : virtual common::IInterface {
  static constexpr TGUID IID = guid("{C4040303-FF20-5AF1-BBFB-6105A058EFE8}");
  virtual IPtr<IResultsFieldManager> GetFieldManager() = 0;
  virtual IPtr<IResultsSoilNode> GetSoilNode(double X, double Y) = 0;
  virtual bool GetSoilNodeData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex, int32_t& NodeIndex,
                               IPtr<IResultsSoilNode>& SoilNode, double& XRes, double& YRes,
                               double& SurfaceCoef) = 0;
  virtual bool GetElemData(double X, double Y, int32_t& AreaIndex, int32_t& ElemIndex) = 0;
  virtual bool GetPileData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex, int32_t& PileIndex,
                           double& XRes, double& YRes, double& K, double& S, double& F) = 0;
  virtual std::string GetErrorText(const IPtr<ISchemeCheckerEventList>& Events) = 0;
  virtual std::string GetErrorText() = 0;
  virtual std::string GetWarningText(const IPtr<ISchemeCheckerEventList>& Events) = 0;
  virtual std::string GetWarningText() = 0;
  // Nil for -1, for a plate without an area and for cleared results.
  virtual IPtr<IResultsPlateAreaSummary> GetPlateSummary(int32_t PlateIndex) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The scheme checker: the checks a model passes before it is calculated

// One check of the scheme checker: nil when it found nothing, otherwise a new list of at least one event.
struct ISchemeCheckerElement : virtual common::IInterface {
  static constexpr TGUID IID = guid("{30B41EBA-7746-5628-A2F8-AD38D3210EF6}");
  virtual IPtr<ISchemeCheckerEventList> Check() = 0;
};

// The checks in their running order.
struct ISchemeCheckerElementList : virtual common::IInterfacedList<ISchemeCheckerElement> {
  static constexpr TGUID IID = guid("{8F1C9E6A-8E92-589C-B632-FA05C4ED23D1}");
};

// Runs every check on the current model; the result is never nil (a list, possibly without events).
struct ISchemeChecker : virtual common::IInterface {
  static constexpr TGUID IID = guid("{8BF91D3D-2C33-5E9C-9B8E-67BA669CC57E}");
  virtual IPtr<ISchemeCheckerEventList> Check() = 0;
};

}  // namespace core
