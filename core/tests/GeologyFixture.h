// A project's geology on a notifier with a recorder, three soils and helpers that add boreholes the way a
// user does: the first one gets its layers, every later one is filled by the geology and then given its own
// top level, thicknesses and water levels.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "TestRecorder.h"

namespace core::test {

struct TWaterValues {
  double Z1, Z2, Ha;
};

struct GeologyFixture : common::test::TNotifierFixture {
  IPtr<ISettings> Settings = common::Make<TSettings>(Notifier);
  IPtr<TGeology> Geology = common::Make<TGeology>(Notifier, IPtr<IJetFieldList>(), common::Make<TSettingsSoil>(Notifier), Settings);
  IPtr<ISoilList> Soils = Geology->GetSoils();
  IPtr<IBoreholeList> Boreholes = Geology->GetBoreholes();
  IPtr<ISoil> SoilA, SoilB, SoilC;

  GeologyFixture() {
    Geology->GetSettingsSoil()->SetWeightSatType(wstManual);
    SoilA = AddSoil("A", 18000, 19000, 10e6);
    SoilB = AddSoil("B", 20000, 21000, 20e6);
    SoilC = AddSoil("C", 19000, 20000, 30e6);
  }

  IPtr<ISoil> AddSoil(const std::string& IGE, double G, double GSat, double DefMod) {
    return Soils->AddNew(IGE, "Soil " + IGE, G, GSat, 0.8, 0.8 / 1.8, 0.9, 0.25, 0.3, DefMod, 0.3, 100, false);
  }

  // A borehole with top level Z, thicknesses Ls and water ranges; the first borehole of the geology takes
  // the soils A, B, C, A, ... for its layers, later ones keep the soils the geology gives them.
  IPtr<IBorehole> AddBorehole(double X, double Y, double Z, const std::vector<double>& Ls,
                              const std::vector<TWaterValues>& Water = {}) {
    const bool isFirst = Boreholes->GetCount() == 0;
    auto borehole = Boreholes->AddNew(X, Y);
    borehole->GetPosition()->SetZ(Z);
    auto layers = borehole->GetSoilLayers();
    const IPtr<ISoil> soils[] = {SoilA, SoilB, SoilC};
    for (size_t i = 0; i < Ls.size(); ++i) {
      if (isFirst)
        layers->AddNew(soils[i % 3], Ls[i]);
      else
        layers->GetItem(int32_t(i))->SetL(Ls[i]);
    }
    auto water = borehole->GetWaterLayers();
    for (size_t i = 0; i < Water.size(); ++i) {
      if (isFirst) {
        water->AddNew(Water[i].Z1, Water[i].Z2, Water[i].Ha);
      } else {
        auto layer = water->GetItem(int32_t(i));
        layer->SetZ1(Water[i].Z1);
        layer->SetZ2(Water[i].Z2);
        layer->SetHa(Water[i].Ha);
      }
    }
    return borehole;
  }

  static std::vector<double> Ls(const IPtr<IBorehole>& Borehole) {
    std::vector<double> result;
    auto layers = Borehole->GetSoilLayers();
    for (int32_t i = 0; i < layers->GetCount(); ++i) result.push_back(layers->GetItem(i)->GetL());
    return result;
  }
  static std::vector<common::IInterface*> SoilsOf(const IPtr<IBorehole>& Borehole) {
    std::vector<common::IInterface*> result;
    auto layers = Borehole->GetSoilLayers();
    for (int32_t i = 0; i < layers->GetCount(); ++i) result.push_back(common::Identity(layers->GetItem(i)->GetSoil().get()));
    return result;
  }
  static common::IInterface* Id(const IPtr<ISoil>& Soil) { return common::Identity(Soil.get()); }
};

}  // namespace core::test
