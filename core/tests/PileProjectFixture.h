// A project for the tests of the pile, jet and rigid-plate solvers: a real model, settings, results and
// calculated data on one notifier, with helpers that add soils, boreholes, jet fields, plates and results
// areas the way the calculation geometry leaves them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ResultsRootFixture.h"
#include "RuvoltCore.CalculatedData.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Model.h"
#include "TestRecorder.h"

namespace core::test {

struct TXY {
  double X, Y;
};

struct PileProjectFixture : common::test::TNotifierFixture {
  IPtr<ISettings> Settings = common::Make<TSettings>(Notifier);
  IPtr<IModel> Model = common::Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = common::Make<TResults>();
  IPtr<ICalculatedData> CalculatedData = common::Make<TCalculatedData>(Notifier, Model, Results, Settings);
  IPtr<ISoilList> Soils = Model->GetGeology()->GetSoils();

  ~PileProjectFixture() { Results->Clear(true); }

  // A soil with deformation modulus DefMod (Pa) and Poisson ratio Nu.
  IPtr<ISoil> AddSoil(const std::string& IGE, double DefMod, double Nu) {
    return Soils->AddNew(IGE, "Soil " + IGE, 18000, 19000, 0.8, 0.8 / 1.8, 0.9, 0.25, 0.3, DefMod, Nu, 100, false);
  }
  // A borehole at (X, Y) with top level Z and the layers (soil, thickness) from the top down.
  IPtr<IBorehole> AddBorehole(double X, double Y, double Z, const std::vector<std::pair<IPtr<ISoil>, double>>& Layers) {
    IPtr<IBorehole> borehole = Model->GetGeology()->GetBoreholes()->AddNew(X, Y);
    borehole->GetPosition()->SetZ(Z);
    SetLayers(borehole, Layers);
    return borehole;
  }
  // Gives the layers of Borehole these soils and thicknesses, adding layers where it has fewer (the geology
  // gives a later borehole the layers of the first).
  static void SetLayers(const IPtr<IBorehole>& Borehole, const std::vector<std::pair<IPtr<ISoil>, double>>& Layers) {
    const IPtr<ISoilLayerList> layers = Borehole->GetSoilLayers();
    for (size_t i = 0; i < Layers.size(); ++i) {
      if (int32_t(i) < layers->GetCount()) {
        layers->GetItem(int32_t(i))->SetSoil(Layers[i].first);
        layers->GetItem(int32_t(i))->SetL(Layers[i].second);
      } else {
        layers->AddNew(Layers[i].first, Layers[i].second);
      }
    }
  }
  // An irregular jet field with columns at Points, its top at ZTop, of Length; every jet soil has diameter D and
  // modulus E.
  IPtr<IJetFieldIrregular> AddJetField(const std::vector<TXY>& Points, double ZTop, double Length, double D,
                                       double E) {
    IPtr<IJetFieldIrregular> field = Model->GetJetFields()->AddNewIrregular();
    for (const TXY& p : Points) field->GetPilePointList()->AddNew(p.X, p.Y);
    field->SetZTop(ZTop);
    field->SetLength(Length);
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(D);
      field->GetJetSoil(s)->SetDefMod(E);
    }
    return field;
  }
  // A model plate over the rectangle.
  IPtr<IPlate> AddModelPlate(double X1, double Y1, double X2, double Y2) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    IPtr<common::IKVPolygon> polygon = plate->GetPolygons()->AddNew();
    for (const TXY& p : {TXY{X1, Y1}, TXY{X2, Y1}, TXY{X2, Y2}, TXY{X1, Y2}}) polygon->GetPoints()->AddNew(p.X, p.Y);
    return plate;
  }
  // A results area over the rectangle with plate index PlateIndex; its mesh is the rectangle split into N × M
  // cells of two triangles each.
  IPtr<IResultsAreaEditable> AddArea(double X1, double Y1, double X2, double Y2, int32_t PlateIndex, int32_t N = 1,
                                     int32_t M = 1) {
    std::vector<common::TLPoint> points;
    for (int32_t j = 0; j <= M; ++j)
      for (int32_t i = 0; i <= N; ++i)
        points.push_back(common::TLPoint::Make(X1 + (X2 - X1) * i / N, Y1 + (Y2 - Y1) * j / M));
    std::vector<TMeshElem> elems;
    for (int32_t j = 0; j < M; ++j)
      for (int32_t i = 0; i < N; ++i) {
        const int32_t a = j * (N + 1) + i, b = a + 1, c = a + N + 1, d = c + 1;
        elems.push_back(TMeshElem::Make(a, b, d));
        elems.push_back(TMeshElem::Make(a, d, c));
      }
    auto area = common::Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewPlateArea());
    area->SetMesh(makeMesh(points, elems));
    auto geometry = common::Supports<IResultsGeometryEditable>(area->GetGeometry());
    geometry->SetPlateIndex(PlateIndex);
    IPtr<common::IKVPolygon> polygon = geometry->GetPolygonList()->AddNew();
    for (const TXY& p : {TXY{X1, Y1}, TXY{X2, Y1}, TXY{X2, Y2}, TXY{X1, Y2}}) polygon->GetPoints()->AddNew(p.X, p.Y);
    return area;
  }
  IPtr<IResultsPlateEditable> AddResultsPlate(const std::vector<int32_t>& AreaIDs) {
    auto plate = common::Supports<IResultsPlateEditable>(Results->GetPlateList()->AddNew());
    auto preCalc = plate->GetPreCalcE();
    preCalc->SetAreaIDCount(int32_t(AreaIDs.size()));
    for (size_t i = 0; i < AreaIDs.size(); ++i) preCalc->SetAreaID(int32_t(i), AreaIDs[i]);
    return plate;
  }
};

// The text of an exception's message contains Text.
#define EXPECT_THROW_TEXT(Statement, Type, Text)                                     \
  do {                                                                               \
    try {                                                                            \
      Statement;                                                                     \
      ADD_FAILURE() << "no exception";                                               \
    } catch (const Type& e) {                                                        \
      EXPECT_NE(std::string(e.what()).find(Text), std::string::npos) << e.what();    \
    }                                                                                \
  } while (false)

}  // namespace core::test
