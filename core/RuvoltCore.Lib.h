// The calculation core's public vocabulary: enumerations and interfaces that the program, the scene
// libraries and the calculation use to read and change a project.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Graphics.Field2D.External.h"
#include "Common.Notifier.h"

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

}  // namespace core
