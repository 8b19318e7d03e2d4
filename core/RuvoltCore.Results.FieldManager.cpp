/*
 * Keeps a set of result fields for each stored iteration and the mesh and pile points they are
 * drawn at. Lookups go through IterOf, which settles the iteration, and give nullptr or false when
 * there is no such field. The points are shared by all iterations, so the data methods pair one
 * point array with whichever field was asked for. SetIterCount creates the field objects, so it
 * has to run before a writer can fill them.
 */
#include "RuvoltCore.Results.FieldManager.h"

#include "RuvoltCore.Results.Field2D.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

using common::Make;

int32_t TFieldManager::IterOf(int32_t IterIndex) const {
  const auto count = int32_t(FSubFields.size());
  if (count == 0) return -1;
  // With 3 stored iterations, 1 stays 1, while -1 and 7 both give 2.
  return IterIndex < 0 || IterIndex >= count ? count - 1 : IterIndex;
}

IPtr<IResultsField2D> TFieldManager::GetSubField2D(int32_t IterIndex, TResultsFieldType FieldType) {
  const int32_t iter = IterOf(IterIndex);
  // A wrong field type gives nullptr, whereas a wrong iteration has already fallen back to the
  // last one.
  if (iter < 0 || FieldType < 0 || FieldType >= ResultsFieldTypeCount) return nullptr;
  return FSubFields[size_t(iter)][size_t(FieldType)];
}

IPtr<IResultsPileField2D> TFieldManager::GetPileSubField2D(int32_t IterIndex, TResultsPileFieldType FieldType) {
  const int32_t iter = IterOf(IterIndex);
  if (iter < 0 || FieldType < 0 || FieldType >= ResultsPileFieldTypeCount) return nullptr;
  return FPileSubFields[size_t(iter)][size_t(FieldType)];
}

bool TFieldManager::GetSubFieldData(int32_t IterIndex, TResultsFieldType FieldType, bool IsFlat,
                                    common::TLPoint*& PointArray, double*& ValueArray, int32_t& ElemCount) {
  auto field = GetSubField2D(IterIndex, FieldType);
  if (!field) return false;
  PointArray = GetMeshPointArray();
  // Asking for the array runs the field's pending producer, if it has one. The flat call on a
  // field that is not flatable gives the plain values.
  ValueArray = IsFlat ? field->GetFlatValueArray() : field->GetValueArray();
  ElemCount = field->GetElemCount();
  return true;
}

bool TFieldManager::GetPileSubFieldData(int32_t IterIndex, TResultsPileFieldType FieldType,
                                        common::TLPoint*& PointArray, double*& DiameterArray, double*& ValueArray,
                                        int32_t& PileCount) {
  auto field = GetPileSubField2D(IterIndex, FieldType);
  if (!field) return false;
  PointArray = GetPilePointArray();
  DiameterArray = GetPileDiameterArray();
  ValueArray = field->GetValueArray();
  PileCount = field->GetPileCount();
  return true;
}

void TFieldManager::SetMeshPointCount(int32_t Value) {
  FMeshPoints.resize(ResultsArrayLength(Value, "TFieldManager.SetMeshPointCount"));
}

void TFieldManager::SetPilePointCount(int32_t Value) {
  // Checked once before either resize, so a negative count throws with both arrays unchanged and
  // equally long.
  const size_t length = ResultsArrayLength(Value, "TFieldManager.SetPilePointCount");
  FPilePoints.resize(length);
  FPileDiameters.resize(length, 0.0);
}

void TFieldManager::SetIterCount(int32_t Value) {
  const size_t count = ResultsArrayLength(Value, "TFieldManager.SetIterCount");
  const size_t old = FSubFields.size();
  FSubFields.resize(count);
  FPileSubFields.resize(count);
  // Kept iterations keep their fields and values: going from 2 to 4 makes fields for 2 and 3 only.
  // Without this loop the new entries would hold null pointers.
  for (size_t iter = old; iter < count; ++iter) {
    for (auto& field : FSubFields[iter]) field = Make<TResultsField2D>();
    for (auto& field : FPileSubFields[iter]) field = Make<TResultsPileField2D>();
  }
}

void TFieldManager::Clear() {
  SetIterCount(0);
  // Swapped with empty vectors, which gives the memory back (assigning {} keeps the capacity).
  std::vector<common::TLPoint>().swap(FMeshPoints);
  std::vector<common::TLPoint>().swap(FPilePoints);
  std::vector<double>().swap(FPileDiameters);
}

}  // namespace core
