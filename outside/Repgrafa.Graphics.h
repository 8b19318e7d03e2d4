// The report graphics Repgrafa: our stand-in for the outside library. It draws the pictures of the project's
// preview and of the report with the painters it is given, through the program's own scenes: the plan (the
// model scene fitted to the model, with the result field scene for the results picture), the soil section
// along a line and the settlement scheme under a point.
#pragma once

#include <cstdint>
#include <string>

#include "RepgrafaBase.Lib.h"
#include "RepgrafaPictures.Lib.h"

namespace outside {

using common::IPtr;

// Picture sizes accepted by DrawPicture: each side 1 .. MaxPictureSide pixels.
inline constexpr int32_t MaxPictureSide = 8192;
inline constexpr int32_t DefaultPictureWidth = 1280;
inline constexpr int32_t DefaultPictureHeight = 960;

// The settings of the model picture and of the results picture alike; the model picture reads only its size
// and the captions switch.
class TRepgrafaFieldSettings : public common::TInterfacedObject, public virtual IResultsFieldSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISettingsBase, IModelFieldSettings, IResultsFieldSettings)
  void SetSize(int32_t Width, int32_t Height) override {
    FWidth = Width;
    FHeight = Height;
  }
  int32_t GetWidth() override { return FWidth; }
  int32_t GetHeight() override { return FHeight; }
  bool GetIsDrawCaptions() override { return FIsDrawCaptions; }
  void SetIsDrawCaptions(bool Value) override { FIsDrawCaptions = Value; }
  bool GetIsDrawLegend() override { return FIsDrawLegend; }
  void SetIsDrawLegend(bool Value) override { FIsDrawLegend = Value; }
  // A core::TResultsFieldType.
  int32_t GetResultsFieldType() override { return FResultsFieldType; }
  void SetResultsFieldType(int32_t Value) override { FResultsFieldType = Value; }

 private:
  int32_t FWidth = DefaultPictureWidth;
  int32_t FHeight = DefaultPictureHeight;
  bool FIsDrawCaptions = true;
  bool FIsDrawLegend = true;
  int32_t FResultsFieldType = 2;  // the settlement
};

class TRepgrafaSectionSettings : public common::TInterfacedObject, public virtual ISectionSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISectionSettings)
  bool GetIsSectionSet() override { return FIsSet; }
  void ClearSectionLine() override { FIsSet = false; }
  void SetSectionLine(double X1, double Y1, double X2, double Y2) override;
  // The line's ends; meaningful while the line is set.
  double X1() const { return FX1; }
  double Y1() const { return FY1; }
  double X2() const { return FX2; }
  double Y2() const { return FY2; }

 private:
  bool FIsSet = false;
  double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
};

class TRepgrafa : public common::TInterfacedObject, public virtual IRepgrafaExt, public virtual IRepgrafaPictures {
 public:
  RV_INTERFACES(common::TInterfacedObject, IRepgrafa, IRepgrafaExt, IRepgrafaPictures)
  TRepgrafa();

  void SetTempDir(const std::string& TempDir) override { FTempDir = TempDir; }
  void SetPictureFileName(const std::string& FileName) override { FPictureFileName = FileName; }
  IPtr<IModelFieldSettings> GetModelFieldSettings() override { return FModelSettings; }
  IPtr<IResultsFieldSettings> GetResultsFieldSettings() override { return FResultsSettings; }
  IPtr<ISectionSettings> GetSectionSettings() override { return FSectionSettings; }
  std::string GetTempDir() override { return FTempDir; }
  std::string GetPictureFileName() override { return FPictureFileName; }
  // Kinds rpkModel and rpkResults, at the size of their settings, as BMP through a temporary file in the folder
  // renamed over the picture's name. False and no file for another kind, without a project or a plan painter,
  // a folder that does not exist, a name that is not a plain file name, or a failed write.
  bool SavePicture(int32_t Kind) override;

  IPtr<common::IInterface> GetProject() override { return FProject; }
  void SetPlatePainter(const IPtr<common::IBasePainter>& Painter) override { FPlatePainter = Painter; }
  IPtr<common::IBasePainter> GetSettlementPainter() override { return FSettlementPainter; }
  void SetSettlementPainter(const IPtr<common::IBasePainter>& Painter) override { FSettlementPainter = Painter; }
  void SetGruntaLib(const IPtr<grunta::IGruntaLib>& Lib) override { FGruntaLib = Lib; }
  void SetProject(const IPtr<common::IInterface>& Project) override { FProject = Project; }

  bool DrawPicture(int32_t Kind, int32_t Width, int32_t Height, double X, double Y, QImage& Image) override;

 private:
  bool drawPlan(bool WithResults, int32_t Width, int32_t Height, QImage& Image);
  bool drawSection(int32_t Width, int32_t Height, QImage& Image);
  bool drawScheme(int32_t Width, int32_t Height, double X, double Y, QImage& Image);

  std::string FTempDir;
  std::string FPictureFileName;
  IPtr<TRepgrafaFieldSettings> FModelSettings;
  IPtr<TRepgrafaFieldSettings> FResultsSettings;
  IPtr<TRepgrafaSectionSettings> FSectionSettings;
  IPtr<common::IInterface> FProject;
  IPtr<common::IBasePainter> FPlatePainter;
  IPtr<common::IBasePainter> FSettlementPainter;
  IPtr<grunta::IGruntaLib> FGruntaLib;
};

// A new report graphics object.
IPtr<IRepgrafaExt> CreatePlateReportGraphics();

}  // namespace outside
