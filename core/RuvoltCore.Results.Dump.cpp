/*
 * Walks the results tree from the top and appends it to one string: the overall state first, then
 * areas, plates and display fields. DumpResults owns the string and passes one TDumpWriter down;
 * each dump function writes its part under the path it is given and extends that path for its
 * children. Loops run by index, which fixes the order of the lines. An absent part gives either a
 * line with "nil" or no line at all, so its absence shows in a comparison too. FirstDumpDifference
 * works on two finished texts and needs no knowledge of the results.
 */
#include "RuvoltCore.Results.Dump.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace core {

using common::IPtr;
using common::Supports;

namespace {

// Lines of "<path> <name> <values>"; doubles as the hex digits of their bits.
class TDumpWriter {
 public:
  // Keeps a reference, so the string must outlive the writer.
  explicit TDumpWriter(std::string& Out) : FOut(Out) {}

  // Opens a line without a line break; the value methods each put a space before their value, and
  // End closes the line. A line left without End would run into the next record.
  TDumpWriter& Begin(std::string_view Path, std::string_view Name) {
    FOut += Path;
    FOut += ' ';
    FOut += Name;
    return *this;
  }
  TDumpWriter& Int(int64_t Value) {
    FOut += ' ';
    FOut += std::to_string(Value);
    return *this;
  }
  TDumpWriter& Num(double Value) {
    static constexpr char Digits[] = "0123456789abcdef";
    // The bits are written, not a decimal form, so nothing is lost to rounding. Values that
    // compare equal can still differ here: 0.0 gives 0000000000000000 and -0.0 gives
    // 8000000000000000.
    const auto bits = std::bit_cast<uint64_t>(Value);
    char text[16];
    // Takes four bits at a time from the top: i = 0 shifts by 60 and i = 15 by 0. For 1.0 the text
    // is 3ff0000000000000. The width is fixed, so leading zeros stay.
    for (int i = 0; i < 16; ++i) text[i] = Digits[(bits >> (60 - 4 * i)) & 0xF];
    FOut += ' ';
    FOut.append(text, 16);
    return *this;
  }
  // The order inside the braces is the column order of the line; changing it changes every dump.
  TDumpWriter& Nums(std::initializer_list<double> Values) {
    for (double v : Values) Num(v);
    return *this;
  }
  TDumpWriter& Elem(const TElemValue& Value) { return Nums({Value.Value1, Value.Value2, Value.Value3}); }
  TDumpWriter& Text(std::string_view Value) {
    FOut += ' ';
    FOut += Value;
    return *this;
  }
  void End() { FOut += '\n'; }

  // A whole line of one name and its numbers.
  void Line(std::string_view Path, std::string_view Name, std::initializer_list<double> Values) {
    Begin(Path, Name).Nums(Values).End();
  }
  void IntLine(std::string_view Path, std::string_view Name, int64_t Value) { Begin(Path, Name).Int(Value).End(); }

 private:
  std::string& FOut;
};

// Appends a name and an index to a path: "area 3" with "iter" and 1 gives "area 3 iter 1". An
// empty path adds no leading space, so top-level paths start with their name.
std::string sub(std::string_view Path, std::string_view Name, int64_t Index) {
  std::string result(Path);
  if (!result.empty()) result += ' ';
  result += Name;
  result += ' ';
  result += std::to_string(Index);
  return result;
}

void dumpMesh(TDumpWriter& W, const std::string& Path, const IPtr<IResultsMesh>& Mesh) {
  if (!Mesh) {
    W.Begin(Path, "mesh").Text("nil").End();
    return;
  }
  // The counts go out before the arrays are looked at, so a mesh whose arrays are null still shows
  // how many points and elements it claims.
  const int32_t pointCount = Mesh->GetPointCount(), elemCount = Mesh->GetElemCount();
  W.Begin(Path, "mesh").Int(pointCount).Int(elemCount).Int(Mesh->GetSpecialVertexCount()).End();
  const auto* points = Mesh->GetPointArray();
  const auto* coefs = Mesh->GetSurfaceCoefArray();
  // A null point array gives no point lines. Without surface coefficients each point gets 0.0
  // instead, which keeps the number of columns the same.
  for (int32_t i = 0; i < pointCount && points; ++i)
    W.Begin(Path, "point").Int(i).Num(points[i].X).Num(points[i].Y).Num(coefs ? coefs[i] : 0.0).End();
  const auto* elems = Mesh->GetElemArray();
  for (int32_t i = 0; i < elemCount && elems; ++i)
    W.Begin(Path, "elem").Int(i).Int(elems[i].Point1Index).Int(elems[i].Point2Index).Int(elems[i].Point3Index).End();
  for (int32_t i = 0; i < Mesh->GetSpecialVertexCount(); ++i)
    W.Begin(Path, "special").Int(i).Int(Mesh->GetSpecialVertexID(i)).End();
}

// Writes the whole load on one line. The name is a parameter because an area has up to three such
// loads, told apart by it alone.
void dumpFlatLoad(TDumpWriter& W, const std::string& Path, std::string_view Name,
                  const IPtr<IResultsFlatDistLoad>& Load) {
  if (!Load) {
    W.Begin(Path, Name).Text("nil").End();
    return;
  }
  W.Begin(Path, Name).Int(Load->GetSigmaCount()).Num(Load->GetZ());
  const double* sigma = Load->GetSigmaArray();
  // The count stands earlier on the line, so a null array shows as a count with no numbers after
  // it.
  for (int32_t i = 0; i < Load->GetSigmaCount() && sigma; ++i) W.Num(sigma[i]);
  W.End();
}

void dumpDistLoad(TDumpWriter& W, const std::string& Path, std::string_view Name, const IPtr<IResultsDistLoad>& Load) {
  if (!Load) {
    W.Begin(Path, Name).Text("nil").End();
    return;
  }
  // The first line carries the two counts; the element lines that follow have the same name and
  // start with their index.
  W.Begin(Path, Name).Int(Load->GetPointCount()).Int(Load->GetElemCount()).End();
  const auto* elems = Load->GetElemArray();
  for (int32_t i = 0; i < Load->GetElemCount() && elems; ++i) {
    const auto& e = elems[i];
    W.Begin(Path, Name)
        .Int(i)
        .Int(e.PlateIndex)
        .Int(e.Point1Index)
        .Int(e.Point2Index)
        .Int(e.Point3Index)
        .Nums({e.Z, e.Pressure1, e.Pressure2, e.Pressure3})
        .End();
  }
}

void dumpSoilNode(TDumpWriter& W, const std::string& Path, const IPtr<IResultsSoilNode>& Node) {
  if (!Node) {
    W.Begin(Path, "soil").Text("nil").End();
    return;
  }
  W.Begin(Path, "soil").Int(Node->GetIsValid() ? 1 : 0).Num(Node->GetSettlement()).End();
  // Asks the node for the layerwise interface; a node that lacks it ends with its "soil" line.
  const auto summation = Supports<IResultsSoilNodeLayerwiseSummation>(Node);
  if (!summation) return;
  W.Begin(Path, "ls").Int(summation->GetLayerCount()).Int(summation->GetHcLayerIndex());
  W.Nums({summation->GetSef(), summation->GetAddS()}).End();
  if (const auto hc = summation->GetHcData())
    W.Begin(Path, "hc")
        .Int(hc->GetHcCondition())
        .Nums({hc->GetHcMain(), hc->GetHcMin(), hc->GetHcStrong(), hc->GetHcWeakFoot(), hc->GetHcWeakCondition(),
               hc->GetHcSetting(), hc->GetHc()})
        .End();
  // A further interface of the same node, present for some nodes only; it adds one line and
  // changes none of the others.
  if (const auto foundation = Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(Node))
    W.Line(Path, "cf", {foundation->GetSp(), foundation->GetSc()});
  for (int32_t i = 0; i < summation->GetLayerCount(); ++i) {
    const auto layer = summation->GetLayer(i);
    // A missing layer is left out but keeps its number: if layer 1 of three is nil, the lines
    // carry 0 and 2.
    if (!layer) continue;
    W.Begin(Path, "layer")
        .Int(i)
        .Nums({layer->GetH1(), layer->GetH2(), layer->GetDH(), layer->GetG(), layer->GetSzp1(), layer->GetSzp2(),
               layer->GetSzp(), layer->GetSzg1(), layer->GetSzg2(), layer->GetDS(), layer->GetS(), layer->GetE(),
               layer->GetKSzg1(), layer->GetKSzg2(), layer->GetSzgamma1(), layer->GetSzgamma2(),
               layer->GetSzgamma()})
        .End();
  }
}

// Serves both the stored iterations and the area's current data; the path tells them apart.
void dumpAreaData(TDumpWriter& W, const std::string& Path, const IPtr<IResultsAreaData>& Data) {
  if (!Data) {
    W.Begin(Path, "data").Text("nil").End();
    return;
  }
  W.Begin(Path, "data").Int(Data->GetNodeCount()).Int(Data->GetElemCount()).Int(Data->GetPileCount()).End();
  for (int32_t i = 0; i < Data->GetNodeCount(); ++i)
    W.Begin(Path, "node")
        .Int(i)
        .Nums({Data->GetSp(i), Data->GetSg(i), Data->GetP(i), Data->GetKg(i), Data->GetHc(i), Data->GetFiX(i),
               Data->GetFiY(i), Data->GetSpfef(i), Data->GetSpfp(i), Data->GetSpfc(i)})
        .End();
  // Twelve element results of three values give 36 numbers a line. These reads can run the area's
  // producer, so dumping may fill arrays that were empty before.
  for (int32_t i = 0; i < Data->GetElemCount(); ++i)
    W.Begin(Path, "elem")
        .Int(i)
        .Elem(Data->GetQEps1(i))
        .Elem(Data->GetQEps2(i))
        .Elem(Data->GetQEps3(i))
        .Elem(Data->GetMx(i))
        .Elem(Data->GetMy(i))
        .Elem(Data->GetMxy(i))
        .Elem(Data->GetSigXt(i))
        .Elem(Data->GetSigXb(i))
        .Elem(Data->GetSigYt(i))
        .Elem(Data->GetSigYb(i))
        .Elem(Data->GetSigXYt(i))
        .Elem(Data->GetSigXYb(i))
        .End();
  for (int32_t i = 0; i < Data->GetPileCount(); ++i)
    W.Begin(Path, "pile").Int(i).Nums({Data->GetPileK(i), Data->GetPileS(i), Data->GetPileF(i)}).End();
}

void dumpPiles(TDumpWriter& W, const std::string& Path, const IPtr<IResultsPileList>& Piles) {
  // No list gives no line, while an empty list gives "piles 0", so the two cases stay distinct.
  if (!Piles) return;
  W.IntLine(Path, "piles", Piles->GetCount());
  for (int32_t p = 0; p < Piles->GetCount(); ++p) {
    const auto pile = Piles->GetItem(p);
    if (!pile) continue;
    // The index is the position in the list, so skipped nil entries leave a gap in the numbers.
    const auto path = sub(Path, "pile", p);
    W.Begin(path, "records").Int(pile->GetAreaID()).Int(pile->GetPileCount()).End();
    for (int32_t i = 0; i < pile->GetPileCount(); ++i) W.Begin(path, "k").Int(pile->GetPileID(i)).Num(pile->GetK(i)).End();
  }
}

void dumpArea(TDumpWriter& W, int32_t Index, const IPtr<IResultsArea>& Area) {
  const auto path = sub("", "area", Index);
  if (!Area) {
    W.Begin(path, "nil").End();
    return;
  }
  if (const auto geometry = Area->GetGeometry())
    W.Begin(path, "geometry")
        .Int(geometry->GetPlateIndex())
        .Int(geometry->GetPolygonCount())
        .Nums({geometry->GetArea(), geometry->GetUsedHc()})
        .End();
  dumpMesh(W, path, Area->GetMesh());
  // Constraints have no count line; an area without any adds nothing here.
  if (const auto bc = Area->GetBoundaryConditions())
    for (int32_t i = 0; i < bc->GetCount(); ++i)
      W.Begin(path, "bc").Int(bc->GetNodeIndex(i)).Int(bc->GetBCType(i)).Num(bc->GetValue(i)).End();
  dumpDistLoad(W, path, "load", Area->GetLoad());
  dumpFlatLoad(W, path, "flatload", Area->GetFlatLoad());
  // Only plate areas answer this query; for other areas the two surface load lines are absent, not
  // "nil".
  if (const auto plateArea = Supports<IResultsPlateArea>(Area)) {
    dumpFlatLoad(W, path, "surfload", plateArea->GetSurfLoad());
    dumpFlatLoad(W, path, "initsurfload", plateArea->GetInitSurfLoad());
  }
  if (const auto soil = Area->GetSoil()) {
    W.IntLine(path, "soilnodes", soil->GetSoilNodeCount());
    for (int32_t i = 0; i < soil->GetSoilNodeCount(); ++i) dumpSoilNode(W, sub(path, "node", i), soil->GetSoilNode(i));
  }
  dumpPiles(W, path, Area->GetPiles());
  W.IntLine(path, "iterations", Area->GetSubDataCount());
  for (int32_t i = 0; i < Area->GetSubDataCount(); ++i) dumpAreaData(W, sub(path, "iter", i), Area->GetSubData(i));
  // Writes the data that GetData picks, after the numbered iterations. An area with none stored
  // gives "area 3 last 0 data nil". The 0 is there because sub needs an index.
  dumpAreaData(W, sub(path, "last", 0), Area->GetData());
}

// The manager is passed in because the plate summary is fetched from it by plate index, not from
// the plate.
void dumpPlate(TDumpWriter& W, int32_t Index, const IPtr<IResultsPlate>& Plate, const IPtr<IResultsManager>& Manager) {
  const auto path = sub("", "plate", Index);
  if (!Plate) {
    W.Begin(path, "nil").End();
    return;
  }
  W.Begin(path, "type").Int(Plate->GetPlateType()).End();
  if (const auto pre = Plate->GetPreCalc()) {
    // The area numbers share one line, and their count is not written; the number of values shows
    // it.
    W.Begin(path, "areas");
    for (int32_t i = 0; i < pre->GetAreaIDCount(); ++i) W.Int(pre->GetAreaID(i));
    W.End();
    W.Line(path, "precalc",
           {pre->GetArea(), pre->GetSx(), pre->GetSy(), pre->GetXc(), pre->GetYc(), pre->GetFz0(), pre->GetMx0(),
            pre->GetMy0()});
  }
  W.Line(path, "rigid", {Plate->GetUz0(), Plate->GetFiX(), Plate->GetFiY(), Plate->GetFz(), Plate->GetMx(),
                         Plate->GetMy()});
  if (const auto mesh = Plate->GetMesh())
    W.Begin(path, "mesh").Int(mesh->GetPointCount()).Int(mesh->GetElemCount()).End();
  // Without a manager the plate's record ends here, with no summary line.
  if (!Manager) return;
  if (const auto s = Manager->GetPlateSummary(Index))
    W.Line(path, "summary",
           {s->GetSgMin(), s->GetSgMax(), s->GetSgAvg(), s->GetSgGrd(), s->GetSpMin(), s->GetSpMax(), s->GetSpAvg(),
            s->GetSpGrd(), s->GetHMin(), s->GetHMax(), s->GetHAvg(), s->GetFz(), s->GetMx(), s->GetMy()});
}

void dumpField(TDumpWriter& W, const std::string& Path, const IPtr<IResultsField2D>& Field) {
  if (!Field) {
    W.Begin(Path, "nil").End();
    return;
  }
  // Each element has three values. The product is made in 64 bits because it passes the 32-bit
  // limit from 715827883 elements on.
  const int64_t count = int64_t(Field->GetElemCount()) * 3;
  W.Begin(Path, "count").Int(Field->GetElemCount()).Int(Field->GetIsFlatable() ? 1 : 0).End();
  const double* values = Field->GetValueArray();
  const double* flat = Field->GetFlatValueArray();
  for (int64_t i = 0; i < count; i += 3) {
    // The loop index counts values, so i = 6 is element 2 with values 6, 7 and 8.
    W.Begin(Path, "v").Int(i / 3);
    for (int64_t k = i; k < i + 3; ++k) W.Num(values ? values[k] : 0.0);
    // A flatable field has three flat values after the three normal ones, six numbers a line; a
    // null array is written as zeros.
    if (Field->GetIsFlatable())
      for (int64_t k = i; k < i + 3; ++k) W.Num(flat ? flat[k] : 0.0);
    W.End();
  }
}

void dumpFields(TDumpWriter& W, const IPtr<IResultsFieldManager>& Fields) {
  if (!Fields) {
    W.Begin("fields", "nil").End();
    return;
  }
  W.Begin("fields", "counts").Int(Fields->GetMeshPointCount()).Int(Fields->GetPilePointCount());
  W.Int(Fields->GetIterCount()).End();
  const auto* points = Fields->GetMeshPointArray();
  for (int32_t i = 0; i < Fields->GetMeshPointCount() && points; ++i)
    W.Begin("fields", "point").Int(i).Num(points[i].X).Num(points[i].Y).End();
  const auto* piles = Fields->GetPilePointArray();
  const auto* diameters = Fields->GetPileDiameterArray();
  for (int32_t i = 0; i < Fields->GetPilePointCount() && piles; ++i)
    W.Begin("fields", "pilepoint").Int(i).Num(piles[i].X).Num(piles[i].Y).Num(diameters ? diameters[i] : 0.0).End();
  for (int32_t iter = 0; iter < Fields->GetIterCount(); ++iter) {
    const auto iterPath = sub("fields", "iter", iter);
    // The loop number is cast to the field type, which relies on the types being numbered from 0
    // without gaps.
    for (int32_t type = 0; type < ResultsFieldTypeCount; ++type)
      dumpField(W, sub(iterPath, "field", type), Fields->GetSubField2D(iter, TResultsFieldType(type)));
    for (int32_t type = 0; type < ResultsPileFieldTypeCount; ++type) {
      const auto path = sub(iterPath, "pilefield", type);
      const auto field = Fields->GetPileSubField2D(iter, TResultsPileFieldType(type));
      // A missing pile field gets its own "nil" line, and the loop goes on with the next type.
      if (!field) {
        W.Begin(path, "nil").End();
        continue;
      }
      W.Begin(path, "v").Int(field->GetPileCount());
      const double* values = field->GetValueArray();
      for (int32_t i = 0; i < field->GetPileCount() && values; ++i) W.Num(values[i]);
      W.End();
    }
  }
}

}  // namespace

std::string DumpResults(const IPtr<IResults>& Results) {
  std::string out;
  TDumpWriter w(out);
  if (!Results) {
    w.Begin("results", "nil").End();
    return out;
  }
  w.Begin("results", "state")
      .Int(Results->GetIsValid() ? 1 : 0)
      .Int(Results->GetCalcResult())
      .Int(Results->GetAreaCount())
      .Int(Results->GetPlateCount())
      .Int(Results->GetJetFieldCount())
      .End();
  if (const auto events = Results->GetEvents())
    w.Begin("results", "events")
        .Int(events->GetCount())
        .Int(events->GetErrorCount())
        .Int(events->GetWarningCount())
        .End();
  for (int32_t i = 0; i < Results->GetAreaCount(); ++i) dumpArea(w, i, Results->GetArea(i));
  // Fetched once and used for both the plate summaries and the fields; it may be nil, which
  // dumpPlate and the call below allow for.
  const auto manager = Results->GetResultsManager();
  for (int32_t i = 0; i < Results->GetPlateCount(); ++i) dumpPlate(w, i, Results->GetPlate(i), manager);
  dumpFields(w, manager ? manager->GetFieldManager() : nullptr);
  return out;
}

std::string FirstDumpDifference(const std::string& A, const std::string& B) {
  if (A == B) return {};
  size_t line = 1, start = 0, i = 0;
  // Bounds the walk by the shorter text, so one dump may be the beginning of the other; the loop
  // then stops at its end.
  const size_t common = std::min(A.size(), B.size());
  for (; i < common && A[i] == B[i]; ++i)
    if (A[i] == '\n') {
      ++line;
      // Start of the current line. It holds for both texts, because everything before it is equal.
      start = i + 1;
    }
  const auto lineOf = [start](const std::string& Text) {
    const size_t end = Text.find('\n', start);
    return start >= Text.size() ? std::string("<end>") : Text.substr(start, end == std::string::npos ? end : end - start);
  };
  return "line " + std::to_string(line) + ": " + lineOf(A) + " | " + lineOf(B);
}

}  // namespace core
