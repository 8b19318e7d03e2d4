// DXF import setting of a project.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettingsDXF : public TCoreModelObject, public virtual ISettingsDXF {
 public:
  explicit TSettingsDXF(const IPtr<common::INotifier>& ANotifier) : TCoreModelObject(ANotifier) { SetDefault(); }
  RV_INTERFACES(TCoreModelObject, ISettingsDXF)

  // Invisible elements of an imported drawing are shown; a silent display switch.
  bool GetIsShowInvisible() override { return FIsShowInvisible; }
  void SetIsShowInvisible(bool Value) override { FIsShowInvisible = Value; }
  void SetDefault() override { FIsShowInvisible = false; }

 private:
  bool FIsShowInvisible = false;
};

}  // namespace core
