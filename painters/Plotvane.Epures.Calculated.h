// The layout of the visible epures: which are visible, the value and Y range of each value type, and one
// scaler per value type that puts model (0, 0) of every value type on the epure point.
#pragma once

#include <vector>

#include "Plotvane.Epures.DataCollection.h"

namespace painters {

struct IEpureDataCalculated : virtual IInterface {
  static constexpr TGUID IID = common::guid("{D1F79E0F-C899-5CC6-A851-71F6618BC3D0}");
  virtual IPtr<common::IKVPoint> GetScreenPoint() = 0;
  virtual void SetScreenPoint(const IPtr<common::IKVPoint>& Value) = 0;
  virtual IPtr<common::IKVRectangle> GetScreenRect() = 0;
  virtual void SetScreenRect(const IPtr<common::IKVRectangle>& Value) = 0;
  // Empty with no visible epure, "title, unit" with one, a fixed text with more.
  virtual std::string GetTitle() = 0;
  // The data index of the Index-th visible epure.
  virtual int32_t GetVisibleEpureDataID(int32_t Index) = 0;
  virtual int32_t GetVisibleCount() = 0;
  // The scaler of the value type of epure data EpureIndex (a data index).
  virtual IPtr<IBoundScaler> GetScalerByEpureIndex(int32_t EpureIndex) = 0;
  virtual void Refresh() = 0;
};

// The title of a layout with more than one visible epure.
inline constexpr const char* SSeveralEpures = "Несколько эпюр (см. легенду)";

class TEpureDataCalculated : public common::TInterfacedObject, public virtual IEpureDataCalculated {
 public:
  TEpureDataCalculated(const IPtr<IEpurePainterSettings>& ASettings, const IPtr<IInnerEpureDataCollection>& AEDC);
  RV_INTERFACES(TInterfacedObject, IEpureDataCalculated)

  IPtr<common::IKVPoint> GetScreenPoint() override { return FScreenPoint; }
  void SetScreenPoint(const IPtr<common::IKVPoint>& Value) override { FScreenPoint = Value; }
  IPtr<common::IKVRectangle> GetScreenRect() override { return FScreenRect; }
  void SetScreenRect(const IPtr<common::IKVRectangle>& Value) override { FScreenRect = Value; }
  std::string GetTitle() override;
  int32_t GetVisibleEpureDataID(int32_t Index) override;
  int32_t GetVisibleCount() override { return int32_t(FVisibleEDs.size()); }
  IPtr<IBoundScaler> GetScalerByEpureIndex(int32_t EpureIndex) override;
  void Refresh() override;

  // Per value type, after the latest refresh: whether a visible epure uses it, and the data ranges of its
  // visible epures (NaN without one).
  const std::vector<bool>& IsVTUseds() const { return FIsVTUseds; }
  const std::vector<double>& XMinimums() const { return FXMinimums; }
  const std::vector<double>& XMaximums() const { return FXMaximums; }
  const std::vector<double>& YMinimums() const { return FYMinimums; }
  const std::vector<double>& YMaximums() const { return FYMaximums; }

 private:
  void RefreshVisibles();
  void RefreshRanges();
  void RefreshScalers();

  IPtr<IEpurePainterSettings> FSettings;
  IPtr<IInnerEpureDataCollection> FEDC;
  std::vector<bool> FIsVTUseds;
  std::vector<double> FXMinimums, FXMaximums;
  std::vector<double> FYMinimums, FYMaximums;
  std::vector<IPtr<IBoundScalerWithCenter>> FScalers;
  IPtr<common::IKVPoint> FScreenPoint;
  IPtr<common::IKVRectangle> FScreenRect;
  // Per epure data: its value type's index; -1 for a visible epure whose value type left the collection.
  std::vector<int32_t> FVTByEDs;
  std::vector<int32_t> FVisibleEDs;
};

}  // namespace painters
