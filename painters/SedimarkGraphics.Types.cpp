#include "SedimarkGraphics.Types.h"

namespace painters {

const std::array<TValueTypeRec, ValueTypeIDCount>& ValueTypeRecs() {
  static const std::array<TValueTypeRec, ValueTypeIDCount> recs = {
      TValueTypeRec::Create("Давление", "кПа", 0.001),
      TValueTypeRec::Create("Модуль деформации", "МПа", 1e-6),
      TValueTypeRec::Create("Перемещения", "см", 100),
      TValueTypeRec::Create("Рост осадок", "см/м", 100),
  };
  return recs;
}

// Colours are written blue, green, red as the colour values store them (red in the lowest byte).
const std::array<TEpureDataRec, EpureDataIDCount>& EpureDataRecs() {
  static const std::array<TEpureDataRec, EpureDataIDCount> recs = {
      TEpureDataRec::Create(vtPressure, "Давление от приложенной нагрузки", 0x0000FF, 0, false),
      TEpureDataRec::Create(vtPressure, "Давление от веса грунта (исходное)", 0x238E6B, 0, false),
      TEpureDataRec::Create(vtPressure, "Давление воды", 0xB48246, 0, false),
      TEpureDataRec::Create(vtPressure, "Давление от веса грунта", 0x2F6B55, 0, false),
      TEpureDataRec::Create(vtPressure, "Давление от веса грунта, умноженное на коэффициент k", 0x008000, 0, false),
      TEpureDataRec::Create(vtPressure, "Давление от веса грунта, умноженное на коэффициент k для слабого грунта",
                            0x2F6B55, 0, false),
      TEpureDataRec::Create(vtPressure, "Давление от веса грунта, приложенного к плите", 0x008CFF, 0, false),
      TEpureDataRec::Create(vtDefMod, "Эффективный модуль деформации", 0x8B008B, 0, true),
      TEpureDataRec::Create(vtDefMod, "Напряжения в колоннах", 0x800000, 2, true),
      TEpureDataRec::Create(vtDisplacement, "Осадка слоя", 0xFFBF00, 2, true),
      TEpureDataRec::Create(vtDisplacementRate, "Скорость роста осадки", 0xFF901E, 2, true),
      TEpureDataRec::Create(vtDisplacement, "Суммарная осадка", 0xFF0000, 2, false),
  };
  return recs;
}

}  // namespace painters
