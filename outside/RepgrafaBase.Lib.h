// The report graphics library Repgrafa as the program calls it: pictures of the model and of the results for
// the report and for the project's preview. Methods are numbered as the library's interfaces number them.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Interfaces.h"
#include "Common.Painter.h"
#include "Grunta.Lib.h"

namespace outside {

struct ISettingsBase : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{FD3F8B86-AD72-5024-9148-A6628D69291E}");
  virtual void SetSize(int32_t Width, int32_t Height) = 0;  // 3
  virtual int32_t GetWidth() = 0;                           // 4
  virtual int32_t GetHeight() = 0;                          // 5
};

struct IModelFieldSettings : virtual ISettingsBase {
  static constexpr common::TGUID IID = common::guid("{14D3CAA7-B85F-5B17-8E3A-EC64CDE98860}");
  virtual bool GetIsDrawCaptions() = 0;            // 6
  virtual void SetIsDrawCaptions(bool Value) = 0;  // 7
};

struct IResultsFieldSettings : virtual IModelFieldSettings {
  static constexpr common::TGUID IID = common::guid("{8056AEE6-7B13-5A7D-932D-2A0702F42062}");
  virtual bool GetIsDrawLegend() = 0;                   // 8
  virtual void SetIsDrawLegend(bool Value) = 0;         // 9
  virtual int32_t GetResultsFieldType() = 0;            // 10
  virtual void SetResultsFieldType(int32_t Value) = 0;  // 11
};

struct ISectionSettings : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{A5C81E3B-2D74-4F96-B0E8-71D3C95A2F40}");
  virtual bool GetIsSectionSet() = 0;                                  // 3
  virtual void ClearSectionLine() = 0;                                 // 4
  virtual void SetSectionLine(double X1, double Y1, double X2, double Y2) = 0;  // 5
};

// Picture kinds of SavePicture.
enum TRepgrafaPictureKind : int32_t { rpkModel = 1, rpkResults = 2 };

struct IRepgrafa : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{BF26893E-9E71-5F12-8332-DFA73FAC02AC}");
  virtual void SetTempDir(const std::string& TempDir) = 0;                        // 3
  virtual void SetPictureFileName(const std::string& FileName) = 0;               // 4, a name inside the folder
  virtual common::IPtr<IModelFieldSettings> GetModelFieldSettings() = 0;          // 5
  virtual common::IPtr<IResultsFieldSettings> GetResultsFieldSettings() = 0;      // 6
  virtual common::IPtr<ISectionSettings> GetSectionSettings() = 0;                // 7
  virtual std::string GetTempDir() = 0;                                           // 8
  virtual std::string GetPictureFileName() = 0;                                   // 9
  // Writes the picture of the kind into the folder under the picture's name; False when nothing was written.
  virtual bool SavePicture(int32_t Kind) = 0;                                     // 10
};

struct IRepgrafaExt : virtual IRepgrafa {
  static constexpr common::TGUID IID = common::guid("{362B5ADB-04E0-5778-A20E-6280F65EC3FB}");
  virtual common::IPtr<common::IInterface> GetProject() = 0;                              // 11
  virtual void SetPlatePainter(const common::IPtr<common::IBasePainter>& Painter) = 0;    // 12
  virtual common::IPtr<common::IBasePainter> GetSettlementPainter() = 0;                  // 13
  virtual void SetSettlementPainter(const common::IPtr<common::IBasePainter>& Painter) = 0;  // 14
  virtual void SetGruntaLib(const common::IPtr<grunta::IGruntaLib>& Lib) = 0;              // 15
  virtual void SetProject(const common::IPtr<common::IInterface>& Project) = 0;            // 16
};

// The export: stores a new report graphics object with one reference for the caller, or nil.
using TCreatePlateReportGraphicsProc = void (*)(IRepgrafaExt** Result);
inline constexpr const char* CreatePlateReportGraphicsName = "CreatePlateReportGraphics";

}  // namespace outside
