/*
 * Tells the kind of a soil node from the interfaces it supports, and makes new empty nodes from a
 * kind. The two directions mirror each other: adding a node goes through the creating switch,
 * which leaves the starting values to the CreateEmpty of the class concerned.
 */
#include "RuvoltCore.Results.Soil.h"

#include <limits>

#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;
using common::Supports;

IPtr<IResultsSoilNode> TResultsSoilNode::CreateEmpty() {
  return Make<TResultsSoilNode>(false, std::numeric_limits<double>::quiet_NaN());
}

TResultsSoilNodeType TResultsSoilNodeList::TypeOf(const IPtr<IResultsSoilNode>& ResultsSoilNode) {
  // The first match wins, so the basic interface is tested last; placed first, it would also claim
  // the layerwise nodes.
  if (Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(ResultsSoilNode)) return rsntLSPileFoundation;
  if (Supports<IResultsSoilNodeLayerwiseSummation>(ResultsSoilNode)) return rsntLayerwiseSummation;
  if (Supports<IResultsSoilNode>(ResultsSoilNode)) return rsntBasic;
  throw common::ECEInvalidValue("TResultsSoilNodeList.TypeOf: ResultsSoilNode");
}

IPtr<IResultsSoilNode> TResultsSoilNodeList::CreateNew(TResultsSoilNodeType ResultsSoilNodeType) {
  switch (ResultsSoilNodeType) {
    case rsntBasic:
      return TResultsSoilNode::CreateEmpty();
    case rsntLayerwiseSummation:
      return TResultsSoilNodeLayerwiseSummation::CreateEmpty();
    case rsntLSPileFoundation:
      return TResultsSoilNodeLayerwiseSummationPileFoundation::CreateEmpty();
  }
  throw common::ECEInvalidValue("TResultsSoilNodeList.CreateResultsSoilNodeByType: ResultsSoilNodeType");
}

IPtr<IResultsSoilNode> TResultsSoilNodeList::AddNew(TResultsSoilNodeType ResultsSoilNodeType) {
  // An unknown type throws here, before Add, so the list stays unchanged.
  IPtr<IResultsSoilNode> result = CreateNew(ResultsSoilNodeType);
  Add(result);
  return result;
}

TResultsSoil::TResultsSoil() : FSoilNodeList(Make<TResultsSoilNodeList>()) {}

}  // namespace core
