// A new project whose model the scheme-checker tests fill the way a user does, with helpers that run one check
// and describe its events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SchemeChecker.Core.h"
#include "RuvoltCore.SchemeChecker.Elements.h"

namespace core::test {

using TXYs = std::vector<std::pair<double, double>>;

// A polygon of these vertices without notifier.
inline IPtr<common::IKVPolygon> makeOutline(const TXYs& Points) {
  IPtr<common::IKVPolygon> result = common::Make<common::TKVPolygon>();
  for (const auto& [x, y] : Points) result->GetPoints()->AddNew(x, y);
  return result;
}

struct SchemeCheckerFixture : ::testing::Test {
  IPtr<TProject> Project = common::Make<TProject>();
  IPtr<IModel> Model = Project->GetModel();
  IPtr<ISettings> Settings = Project->GetSettings();
  IPtr<ICalculatedData> Calculated = Project->GetCalculatedData();
  IPtr<IGeology> Geology = Model->GetGeology();
  IPtr<IPlateList> Plates = Model->GetPlates();
  IPtr<ILoadCollection> Loads = Model->GetLoads();
  IPtr<IJetFieldList> JetFields = Model->GetJetFields();

  // A mesh fine enough for the check not to warn of it on the plates of these tests (the default count of 100
  // gives a rigid plate a side of 0.15 of its width, warned of).
  SchemeCheckerFixture() {
    Settings->GetSoil()->SetWeightSatType(wstManual);
    Settings->GetMesh()->SetApproxCount(cFineApproxCount);
  }
  static constexpr int32_t cFineApproxCount = 1000;

  template <class TElement>
  IPtr<ISchemeCheckerEventList> Run() {
    return common::Make<TElement>(Model, Calculated, Settings)->Check();
  }
  IPtr<ISchemeCheckerEventList> RunChecker() {
    return common::Make<TSchemeChecker>(Model, Calculated, Settings)->Check();
  }

  IPtr<ISoil> AddSoil(double G = 19e3, double GSat = 20e3) {
    const std::string ige = std::to_string(Geology->GetSoils()->GetCount() + 1);
    return Geology->GetSoils()->AddNew(ige, "Суглинок", G, GSat, 0.7, 0.4, 0.8, 0.2, 0.3, 1e7, 0.3, 0.0, false);
  }
  // A borehole with top level Z; the first one gets one 20 m layer of the first soil, later ones take the
  // layers the geology gives them.
  IPtr<IBorehole> AddBorehole(double X, double Y, double Z) {
    const bool isFirst = Geology->GetBoreholes()->GetCount() == 0;
    IPtr<IBorehole> borehole = Geology->GetBoreholes()->AddNew(X, Y);
    borehole->GetPosition()->SetZ(Z);
    if (isFirst) borehole->GetSoilLayers()->AddNew(Geology->GetSoils()->GetItem(0), 20);
    return borehole;
  }
  // Soils with their weights and one borehole whose top lies above every plate of the tests and whose bottom
  // (at 90) below them: a geology without faults.
  void AddSoundGeology() {
    AddSoil();
    AddBorehole(0, 0, 150)->GetSoilLayers()->GetItem(0)->SetL(60);
  }
  static void SetPoints(const IPtr<common::IKVPolygon>& Polygon, const TXYs& Points) {
    for (const auto& [x, y] : Points) Polygon->GetPoints()->AddNew(x, y);
  }
  static TXYs Rect(double X1, double Y1, double X2, double Y2) { return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}; }
  IPtr<IPlate> AddPlate(const TXYs& Points, double Z = 100) {
    IPtr<IPlate> plate = Plates->AddNew();
    SetPoints(plate->GetPolygons()->AddNew(), Points);
    plate->SetZ(Z);
    return plate;
  }

  using TKind = std::pair<TSchemeCheckerEventClass, TSchemeCheckerEventType>;
  // Class and type of every event; none for a nil list.
  static std::vector<TKind> KindsOf(const IPtr<ISchemeCheckerEventList>& Events) {
    std::vector<TKind> result;
    if (Events)
      for (const auto& e : Events->ToArray()) result.emplace_back(e->GetEventClass(), e->GetEventType());
    return result;
  }
  // The identities of an event's objects in list order.
  static std::vector<common::IInterface*> ObjectsOf(const IPtr<ISchemeCheckerEvent>& Event) {
    std::vector<common::IInterface*> result;
    if (const auto objs = Event->GetEvilObjects())
      for (const auto& obj : objs->ToArray()) result.push_back(common::Identity(obj));
    return result;
  }
  template <class... T>
  static std::vector<common::IInterface*> Ids(const T&... Objs) {
    return {common::Identity(Objs)...};
  }
};

}  // namespace core::test
