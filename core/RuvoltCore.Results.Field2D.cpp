#include "RuvoltCore.Results.Field2D.h"

#include <utility>

#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

namespace {

// Gives the memory back: assigning {} keeps a vector's capacity.
void release(std::vector<double>& Values) { std::vector<double>().swap(Values); }

}  // namespace

void TResultsField2D::SetElemCount(int32_t Value) {
  const size_t length = 3 * ResultsArrayLength(Value, "TResultsField2D.SetElemCount");
  FProducer = nullptr;
  FValues.resize(length, 0.0);
  if (FIsFlatable) FFlatValues.resize(length, 0.0);
  FElemCount = Value;
}

void TResultsField2D::SetIsFlatable(bool Value) {
  FIsFlatable = Value;
  // The flat array comes with the flatability, zero until written.
  if (FIsFlatable && !FProducer) FFlatValues.resize(FValues.size(), 0.0);
}

void TResultsField2D::Clear() {
  FProducer = nullptr;
  release(FValues);
  release(FFlatValues);
  FElemCount = 0;
}

void TResultsField2D::SetValuesProducer(TField2DValuesProducer Producer) {
  FProducer = std::move(Producer);
  if (!FProducer) return;
  // The arrays are made when the producer runs.
  release(FValues);
  release(FFlatValues);
}

void TResultsField2D::Produce() {
  TField2DValuesProducer producer = std::exchange(FProducer, nullptr);
  const size_t length = 3 * size_t(FElemCount);
  FValues.assign(length, 0.0);
  if (FIsFlatable) FFlatValues.assign(length, 0.0);
  producer(*this);
}

void TResultsPileField2D::SetPileCount(int32_t Value) {
  FValues.resize(ResultsArrayLength(Value, "TResultsPileField2D.SetPileCount"), 0.0);
}

}  // namespace core
