#include "Unit_PlateApplication.h"

namespace app {

TRuvoltInfoProvider::TRuvoltInfoProvider() : TRuvoltInfoProvider(BuildVersion()) {}

TRuvoltInfoProvider::TRuvoltInfoProvider(const TVerInfo* Version) : TAppInfoProvider("Ruvolt Pro", Version) {
  FFileExt = ".rvpx";
  FFileDescr = "RuvoltPro.rvpx";
  FProductDescription = "Программа для расчета осадки свайно-плитных фундаментов";
}

}  // namespace app
