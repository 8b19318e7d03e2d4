// Result fields for display: values at the corners of every triangle, or one value per pile.
#pragma once

#include <functional>
#include <vector>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.Editable.h"

namespace core {

// Writes the values (and, for a flatable field, the flat values) of a field whose element count is set; it
// holds whatever it reads, so it outlives the results it was made from.
using TField2DValuesProducer = std::function<void(IResultsField2DEditable& Field)>;

// The fields stage's view of a field: values made on demand.
struct IInnerResultsField2D : virtual IResultsField2DEditable {
  static constexpr TGUID IID = guid("{23A7FB60-4C2C-4E58-8D08-88E23E4BF5C7}");
  // Runs once, at the first access to the values after it is set (the element count and flatability are
  // read without it), and is dropped then. SetElemCount and Clear drop a producer that has not run.
  virtual void SetValuesProducer(TField2DValuesProducer Producer) = 0;
};

// The flat array is held only while the field is flatable (the flat accessors use the plain one otherwise).
class TResultsField2D : public common::TInterfacedObject, public virtual IInnerResultsField2D {
 public:
  TResultsField2D() = default;
  RV_INTERFACES(TInterfacedObject, IInnerResultsField2D, IResultsField2DEditable, IResultsField2D)

  double GetValue(int32_t Index) override { return Values()[size_t(Index)]; }
  double* GetValueArray() override { return Values().empty() ? nullptr : FValues.data(); }
  double GetFlatValue(int32_t Index) override { return FlatValues()[size_t(Index)]; }
  double* GetFlatValueArray() override { return FlatValues().empty() ? nullptr : FlatValues().data(); }
  int32_t GetElemCount() override { return FElemCount; }
  bool GetIsFlatable() override { return FIsFlatable; }

  void SetValue(int32_t Index, double Value) override { Values()[size_t(Index)] = Value; }
  void SetFlatValue(int32_t Index, double Value) override { FlatValues()[size_t(Index)] = Value; }
  void SetElemCount(int32_t Value) override;
  void SetIsFlatable(bool Value) override;
  void Clear() override;
  void SetValuesProducer(TField2DValuesProducer Producer) override;

 private:
  std::vector<double>& Values() {
    if (FProducer) Produce();
    return FValues;
  }
  // The array that the flat accessors use: the flat one when the field is flatable, else the plain one.
  std::vector<double>& FlatValues() {
    if (FProducer) Produce();
    return FIsFlatable ? FFlatValues : FValues;
  }
  void Produce();

  TField2DValuesProducer FProducer;

  std::vector<double> FValues;
  std::vector<double> FFlatValues;
  int32_t FElemCount = 0;
  bool FIsFlatable = false;
};

class TResultsPileField2D : public common::TInterfacedObject, public virtual IResultsPileField2DEditable {
 public:
  TResultsPileField2D() = default;
  RV_INTERFACES(TInterfacedObject, IResultsPileField2DEditable, IResultsPileField2D)

  double GetValue(int32_t Index) override { return FValues[size_t(Index)]; }
  double* GetValueArray() override { return FValues.empty() ? nullptr : FValues.data(); }
  int32_t GetPileCount() override { return int32_t(FValues.size()); }
  void SetValue(int32_t Index, double Value) override { FValues[size_t(Index)] = Value; }
  void SetPileCount(int32_t Value) override;

 private:
  std::vector<double> FValues;
};

}  // namespace core
