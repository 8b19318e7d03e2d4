// The model root: its parts on the project's notifier, plate loads and boundary-condition lines kept in step
// with deleted plates, the repair of a loaded model, and its lifetime as a subscriber.
#include <gtest/gtest.h>

#include <vector>

#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.BoundaryConditions.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "RuvoltCore.SourceData.Model.h"
#include "RuvoltCore.SourceData.Plate.h"
#include "TestRecorder.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

struct ModelTest : TNotifierFixture, ::testing::Test {
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IInnerModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<IPlateList> Plates = Model->GetPlates();
  IPtr<IPlateLoadList> PlateLoads = Model->GetLoads()->GetPlateLoads();
  IPtr<IBoundaryConditionLineList> Lines = Model->GetBoundaryConditions()->GetLines();

  // The pressures of the plate loads in list order.
  std::vector<double> Pressures() {
    std::vector<double> r;
    for (const auto& load : PlateLoads->ToArray()) r.push_back(load->GetPressure());
    return r;
  }
  std::vector<int32_t> LinePlates() {
    std::vector<int32_t> r;
    for (const auto& line : Lines->ToArray()) r.push_back(line->GetPlateIndex());
    return r;
  }
};

}  // namespace

TEST_F(ModelTest, PartsShareTheNotifierAndTheJetFieldsSeeTheModel) {
  EXPECT_TRUE(SameObject(Model->GetNotifier(), Notifier));
  EXPECT_TRUE(SameObject(Model->GetGeology(), Model->GetGeology()));
  EXPECT_TRUE(SameObject(Plates->GetNotifier(), Notifier));
  EXPECT_TRUE(SameObject(PlateLoads->GetNotifier(), Notifier));
  EXPECT_TRUE(SameObject(Lines->GetNotifier(), Notifier));
  EXPECT_TRUE(SameObject(Model->GetJetFields()->GetNotifier(), Notifier));
  EXPECT_TRUE(Supports<IModel>(Model));
  EXPECT_TRUE(Supports<ISubscriber>(Model));
  // The jet-field list reaches the soils through the model it was given: a new field gets a jet soil per soil.
  const IPtr<ISoilList> soils = Model->GetGeology()->GetSoils();
  soils->Add(soils->CreateNewEmpty());
  soils->Add(soils->CreateNewEmpty());
  IPtr<IJetField> field = Model->GetJetFields()->AddNewRegular();
  EXPECT_EQ(field->GetJetSoilList()->GetCount(), 2);
}

TEST_F(ModelTest, DeletedPlateTakesAllItsPlateLoadsAlong) {
  IPtr<IPlate> first = Plates->AddNew(), second = Plates->AddNew();
  PlateLoads->AddNew(first, 1);
  PlateLoads->AddNew(second, 2);
  PlateLoads->AddNew(first, 3);
  PlateLoads->AddNew(nullptr, 4);
  Plates->Delete(0);
  EXPECT_EQ(Pressures(), (std::vector<double>{2, 4}));
  // A plate without loads changes nothing else; nor does a plate removed from another list on the notifier.
  IPtr<IPlate> bare = Plates->AddNew();
  Plates->Remove(bare);
  IPtr<IPlateList> other = Make<TPlateList>(Notifier, Settings);
  other->Add(second);
  other->Delete(0);
  EXPECT_EQ(Pressures(), (std::vector<double>{2, 4}));
  // Changes of a plate leave its loads alone.
  second->SetZ(50);
  EXPECT_EQ(Pressures(), (std::vector<double>{2, 4}));
  // Extraction is a removal too.
  Plates->Extract(second);
  EXPECT_EQ(Pressures(), (std::vector<double>{4}));
}

TEST_F(ModelTest, LinesFollowTheirPlatesWhenAPlateIsDeleted) {
  for (int i = 0; i < 4; ++i) Plates->AddNew();
  for (int32_t plate : {0, 1, 2, 3, -1, 1, 7}) Lines->AddNew(plate, 0, 0, 1);
  Plates->Delete(1);
  EXPECT_EQ(LinePlates(), (std::vector<int32_t>{0, -1, 1, 2, -1, -1, 6}));
  // The lines' changes are reported like any other change.
  Recorder->Events.clear();
  Plates->Delete(0);
  EXPECT_EQ(LinePlates(), (std::vector<int32_t>{-1, -1, 0, 1, -1, -1, 5}));
  int32_t lineEvents = 0;
  for (const auto& e : Recorder->Events)
    if (e.FieldID == TBoundaryConditionLine::fidPlateIndex) ++lineEvents;
  EXPECT_EQ(lineEvents, 2 * 4);
  // Clearing the list deletes from the last plate to the first: every line on a plate ends without one, and
  // the line past the end drops by one per deleted plate.
  Plates->Clear();
  EXPECT_EQ(LinePlates(), (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, 3}));
}

TEST_F(ModelTest, DeletionWhileLockedActsOnReplay) {
  IPtr<IPlate> plate = Plates->AddNew();
  Plates->AddNew();
  PlateLoads->AddNew(plate, 1);
  Lines->AddNew(1, 0, 0, 1);
  Notifier->Lock();
  Plates->Delete(0);
  EXPECT_EQ(Pressures(), (std::vector<double>{1}));
  Notifier->Unlock(true);
  EXPECT_TRUE(Pressures().empty());
  EXPECT_EQ(LinePlates(), (std::vector<int32_t>{0}));
}

TEST_F(ModelTest, RepaireDropsPlateLoadsWithoutAListedPlate) {
  IPtr<IPlate> listed = Plates->AddNew();
  IPtr<IPlate> loose = Make<TPlate>(Notifier);
  PlateLoads->AddNew(listed, 1);
  PlateLoads->AddNew(nullptr, 2);
  PlateLoads->AddNew(loose, 3);
  PlateLoads->AddNew(listed, 4);
  Model->Repaire();
  EXPECT_EQ(Pressures(), (std::vector<double>{1, 4}));
  Model->Repaire();
  EXPECT_EQ(Pressures(), (std::vector<double>{1, 4}));
}

TEST(ModelLifetime, ModelAndPlatesLeaveTheSubscribers) {
  IPtr<INotifier> notifier = Make<TNotifier>();
  IPtr<ISettings> settings = Make<TSettings>(notifier);
  const int32_t before = notifier->GetSubscribers()->GetCount();
  {
    IPtr<IModel> model = Make<TModel>(notifier, settings);
    model->GetPlates()->AddNew();
    model->GetPlates()->AddNewCircle(0, 0, 1, 8);
    EXPECT_GE(notifier->GetSubscribers()->GetCount(), before + 2);
  }
  // Nothing of the model is left subscribed (and LeakSanitizer sees nothing left over).
  EXPECT_EQ(notifier->GetSubscribers()->GetCount(), before);
  notifier->DoEvent(nullptr, ntDelete, -1, 0, -1, nullptr);
}
