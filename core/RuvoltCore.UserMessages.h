// What an engineer reads when a calculation fails: a Russian sentence that says what is wrong and which object
// (plate, soil, borehole, pile, setting) to change, followed by the calculation's own text as the detail. The
// program and RuvoltCalc both word their messages with it.
#pragma once

#include <string>

namespace core {

// The sentence for an error the calculation raised, found by the internal name its text carries; a general
// sentence for any other text.
inline std::string EngineerSentence(const std::string& Detail) {
  struct TRule {
    const char* Name;
    const char* Sentence;
  };
  // Running out of memory says nothing about the data: the job is larger than the computer can hold.
  static const char* const outOfMemory =
      "Для расчёта не хватило памяти компьютера; это не ошибка в исходных данных. Закройте другие программы или "
      "уменьшите задачу: увеличьте размер стороны треугольника в настройках сетки или сократите число свай Jet, "
      "рассчитываемых кустом.";
  static const TRule rules[] = {
      {"std::bad_alloc", outOfMemory},
      {"std::bad_array_new_length", outOfMemory},
      {"CalcMainHc: MaxDepth",
       "Нижняя граница сжимаемой толщи не найдена: проверьте удельный вес грунтов скважин (он должен быть больше 0) "
       "и коэффициент K послойного суммирования в настройках расчёта."},
      {"FSolverSoil.S",
       "Осадка грунта под плитой не вычисляется: проверьте модуль деформации и удельный вес грунтов скважин (они "
       "должны быть больше 0)."},
      {"TSolverMesh.FillMesh: ElemCount",
       "Сетка плиты получается слишком мелкой: увеличьте размер стороны треугольника или уменьшите желаемое число "
       "элементов в настройках сетки."},
      {"TSolverMesh",
       "Плиту не удалось разбить на треугольники: проверьте контуры плит и нагрузок и настройки сетки."},
      {"A[i][i] = 0",
       "Плита ни на что не опирается (система уравнений плиты вырождена): проверьте, что под плитой учитывается "
       "грунт или сваи, толщину и модуль деформации плиты и её граничные условия."},
      {"CalcKs_Cluster: a",
       "Две сваи поля Jet стоят в одной точке: исправьте точки свай поля Jet."},
      {"TSolverPile",
       "Жёсткость свай не вычисляется: проверьте диаметр и модуль деформации грунтов Jet, длину свай поля Jet и "
       "грунты скважин под ними."},
      {"TSolverSoilLayerwiseSummation",
       "Послойное суммирование осадки не выполнено: проверьте грунты скважин (удельный вес, модуль деформации, "
       "толщины слоёв) и настройки послойного суммирования."},
      {"TFPSolver",
       "Расчёт конечно-элементной плиты не выполнен: проверьте толщину, модуль деформации и коэффициент Пуассона "
       "плиты, её нагрузки и граничные условия."},
      {"TPFSolver",
       "Расчёт жёсткой плиты не выполнен: проверьте нагрузки плиты и грунты под ней."},
  };
  for (const TRule& rule : rules)
    if (Detail.find(rule.Name) != std::string::npos) return rule.Sentence;
  return "Расчёт не выполнен из-за ошибки в исходных данных: проверьте плиты, грунты, скважины и настройки расчёта.";
}

// The sentence and, on the next line, the detail; empty for an empty detail. A failed balance of the
// calculation already says in words what is wrong and where, ending that sentence with «Расчёт остановлен.»,
// and keeps its own detail on the next line: it is shown as it is.
inline std::string EngineerErrorText(const std::string& Detail) {
  if (Detail.empty()) return {};
  const std::string stopped = "Расчёт остановлен.\r\n";
  if (const size_t at = Detail.find(stopped); at != std::string::npos)
    return Detail.substr(0, at + stopped.size()) + "Подробности: " + Detail.substr(at + stopped.size());
  // A balance that says all in the user's words has no detail line.
  if (const std::string end = "Расчёт остановлен.";
      Detail.size() >= end.size() && Detail.compare(Detail.size() - end.size(), end.size(), end) == 0)
    return Detail;
  return EngineerSentence(Detail) + "\r\nПодробности: " + Detail;
}

// The text after a calculation that ended without valid results. ResultsText is the results' own error text
// (their findings, or the general "not done" text), HasOwnErrors whether the results hold error findings, and
// Detail what the calculation raised (the solver's error text, or what escaped the task). The findings say
// their objects themselves; otherwise the detail, said for an engineer, replaces the general text.
inline std::string FailedCalculationText(const std::string& ResultsText, bool HasOwnErrors,
                                         const std::string& Detail) {
  if (HasOwnErrors || Detail.empty()) return ResultsText;
  return "Расчет не выполнен.\r\n" + EngineerErrorText(Detail);
}

}  // namespace core
