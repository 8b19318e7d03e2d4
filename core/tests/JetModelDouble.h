// A model of a geology and a jet-field list, for tests and benchmarks of jet layers; the rest of the model is
// not provided and raises.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "Unit_CommonExceptions.h"

namespace core::test {

class TJetModelDouble : public common::TInterfacedObject, public virtual IModel {
 public:
  TJetModelDouble(const IPtr<common::INotifier>& ANotifier, const IPtr<IGeology>& AGeology)
      : FGeology(AGeology),
        FJetFields(common::Make<TJetFieldList>(ANotifier, IPtr<IModel>(static_cast<IModel*>(this)))) {}
  RV_INTERFACES(TInterfacedObject, IModel)
  IPtr<IGeology> GetGeology() override { return FGeology; }
  IPtr<IJetFieldList> GetJetFields() override { return FJetFields; }
  IPtr<IPlateList> GetPlates() override { throw common::ENotImplemented("not in the double"); }
  IPtr<ILoadCollection> GetLoads() override { throw common::ENotImplemented("not in the double"); }
  IPtr<IBoundaryConditions> GetBoundaryConditions() override { throw common::ENotImplemented("not in the double"); }

 private:
  IPtr<IGeology> FGeology;
  IPtr<IJetFieldList> FJetFields;
};

}  // namespace core::test
