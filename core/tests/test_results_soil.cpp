// Settlement tables of the layerwise summation, compressible-thickness records and soil nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Results.Soil.h"
#include "ResultsTestUtils.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using core::test::invalidText;

namespace {

// Expected values of NaN are checked with std::isnan or by bits in the tests below, because NaN
// compares unequal to itself and EXPECT_EQ would fail on it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
using Rec = TLayerwiseSummationLayerRec;
using TPlainTable = TInterfacedList<ILayerwiseSummationLayer>;

// The arguments follow the record's field order: H1, H2, G, E, both Szp, both Szg, both KSzg, both
// Szgamma, DS, S. Szp1 is 100000 and Szp2 60000 in rows made here, so two of them in sequence
// disagree on Szp at their common boundary even when their depths meet.
IPtr<ILayerwiseSummationLayer> layer(double H1, double H2, double S = 0) {
  return Make<TLayerwiseSummationLayer>(H1, H2, 18000, 1e7, 100000, 60000, 0, 0, 0, 0, 0, 0, 0, S);
}

// Rows go in as given, without sorting, and keep the default S of 0, so these tables suit depth
// lookups rather than settlement checks.
IPtr<TLayerwiseSummationLayerList> tableOf(const std::vector<std::pair<double, double>>& Ranges) {
  auto table = Make<TLayerwiseSummationLayerList>();
  for (auto [h1, h2] : Ranges) table->Add(layer(h1, h2));
  return table;
}

// Every reader of a row, derived values included, as bits.
std::vector<uint64_t> bitsOf(ILayerwiseSummationLayer& L) {
  const double values[] = {L.GetH1(),    L.GetH2(),       L.GetDH(),       L.GetG(),       L.GetSzp1(),
                           L.GetSzp2(),  L.GetSzp(),      L.GetSzg1(),     L.GetSzg2(),    L.GetDS(),
                           L.GetS(),     L.GetE(),        L.GetKSzg1(),    L.GetKSzg2(),   L.GetSzgamma1(),
                           L.GetSzgamma2(), L.GetSzgamma()};
  // Comparing bits instead of doubles lets two NaN values match and tells -0.0 from 0.0. The
  // vector takes its length from the array, so a reader added to the list above is copied without
  // touching the memcpy.
  std::vector<uint64_t> bits(std::size(values));
  std::memcpy(bits.data(), values, sizeof values);
  return bits;
}


}  // namespace

// An empty table has no row for a depth and no compressible-zone row, so both indices are -1, and
// the settlement is 0 rather than NaN.
TEST(LayerwiseSummationTable, NewTable) {
  auto table = Make<TLayerwiseSummationLayerList>();
  EXPECT_EQ(table->GetCount(), 0);
  EXPECT_EQ(table->GetHcLayerIndex(), -1);
  EXPECT_EQ(table->GetS(), 0);
  EXPECT_EQ(table->GetIndexByH(0), -1);
}

TEST(LayerwiseSummationTable, IndexByH) {
  auto table = tableOf({{0, 1}, {1, 2}, {2, 3}});
  // A depth on a common boundary belongs to the upper row: 1 gives row 0, not row 1. Depths past
  // the last bottom, and NaN, give the last row. A small tolerance applies at the edges: -1e-13
  // still counts as row 0 while -1e-11 is above the table, and 2 + 1e-13 stays in row 1.
  const std::pair<double, int32_t> cases[] = {{-0.5, -1}, {0, 0},     {1, 0},  {1.5, 1},        {3, 2},
                                              {7, 2},     {NaN, 2},   {-1e-13, 0}, {-1e-11, -1}, {2 + 1e-13, 1}};
  for (auto [h, index] : cases) EXPECT_EQ(table->GetIndexByH(h), index) << h;
  // Bounds in either order; "above the table" is measured at the first H1.
  auto reversed = tableOf({{1, 0}, {2, 1}});
  EXPECT_EQ(reversed->GetIndexByH(1), 0);
  EXPECT_EQ(reversed->GetIndexByH(1.5), 1);
  // The depth 0.5 lies between the first row's bounds 1 and 0, yet the result is -1 because it is
  // less than that row's H1 of 1.
  EXPECT_EQ(reversed->GetIndexByH(0.5), -1);
}

TEST(LayerwiseSummationTable, SettlementAtTheCompressibleZone) {
  auto table = Make<TLayerwiseSummationLayerList>();
  table->Add(layer(0, 1, 0.01));
  table->Add(layer(1, 2, 0.018));
  table->Add(layer(2, 3, 0.022));
  // S is a running total, so the table's settlement is the S of the chosen row, 0.018, and not the
  // sum 0.05 of the three rows.
  table->SetHcLayerIndex(1);
  EXPECT_EQ(table->GetS(), 0.018);
  // With three rows, 3 is one past the end. The setter stores such an index unchanged instead of
  // clamping it or raising, and it is the settlement that falls back to 0.
  for (int32_t index : {3, -1}) {
    table->SetHcLayerIndex(index);
    EXPECT_EQ(table->GetHcLayerIndex(), index);
    EXPECT_EQ(table->GetS(), 0);
  }
}

// The thickness is NaN while the bottom 1.5 lies above the top 2, and becomes 0.5 once H1 is 1.
// Szp and Szgamma are means of their two boundary values: (100000 + 60000) / 2 = 80000 and (10 +
// 30) / 2 = 20.
TEST(LayerwiseSummationLayer, DerivedValues) {
  auto l = Make<TLayerwiseSummationLayer>(2, 1.5, 0, 0, 100000, 60000, 0, 0, 0, 0, 10, 30, 0, 0);
  EXPECT_TRUE(std::isnan(l->GetDH()));
  l->SetH1(1);
  EXPECT_EQ(l->GetDH(), 0.5);
  EXPECT_EQ(l->GetSzp(), 80000);
  EXPECT_EQ(l->GetSzgamma(), 20);
  // One missing boundary value is enough to make the mean NaN; the remaining one is not used in
  // its place.
  l->SetSzp2(NaN);
  EXPECT_TRUE(std::isnan(l->GetSzp()));
  // An empty layer is NaN throughout, not zero, so unset values cannot pass for computed ones. The
  // bits are turned back into doubles because NaN has many bit patterns and std::isnan accepts
  // them all.
  IPtr<ILayerwiseSummationLayerEditable> empty = TLayerwiseSummationLayer::CreateEmpty();
  for (uint64_t bits : bitsOf(*empty)) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    EXPECT_TRUE(std::isnan(v));
  }
}

// An empty record marks its missing depths with NaN and its condition with lshcUnknown.
TEST(HcData, EmptyAndFilledRecords) {
  IPtr<IHcDataEditable> empty = THcData::CreateEmpty();
  EXPECT_EQ(empty->GetHcCondition(), lshcUnknown);
  for (double v : {empty->GetHcMain(), empty->GetHcMin(), empty->GetHcStrong(), empty->GetHcWeakFoot(),
                   empty->GetHcWeakCondition(), empty->GetHcSetting(), empty->GetHc()})
    EXPECT_TRUE(std::isnan(v));
  auto filled = Make<THcData>(lshcMain, 8, 5, NaN, NaN, NaN, NaN, 8);
  EXPECT_EQ(filled->GetHcCondition(), lshcMain);
  EXPECT_EQ(filled->GetHcMain(), 8);
  EXPECT_EQ(filled->GetHcMin(), 5);
  // The condition, the depth belonging to it and the resulting Hc are three separate writes. A
  // caller that changes the governing condition sets Hc too, as done here with 12.
  filled->SetHcCondition(lshcSetting);
  filled->SetHcSetting(12);
  filled->SetHc(12);
  EXPECT_EQ(filled->GetHc(), 12);
  EXPECT_EQ(filled->GetHcCondition(), lshcSetting);
}

// A table filled as the solver fills it keeps each boundary once; rows handed out read and write the records.
TEST(LayerwiseSummationTable, AppendedRowsShareTheirBoundaries) {
  auto table = Make<TLayerwiseSummationLayerList>();
  double s = 0;
  for (int32_t i = 0; i < 100; ++i) {
    // Row i's bottom and row i + 1's top come from the same product, so they are the same double.
    // Computing h2 as h1 + 0.4 could round differently, and the boundaries would then no longer
    // repeat.
    const double h1 = 0.4 * i, h2 = 0.4 * (i + 1), ds = 0.001 / (i + 1);
    s += ds;
    table->Add(Make<TLayerwiseSummationLayer>(h1, h2, 18000, 1e7, 1e5 / (1 + h1), 1e5 / (1 + h2), 18000 * h1,
                                              18000 * h2, 0.2 * 18000 * h1, 0.2 * 18000 * h2, 0, 0, ds, s));
  }
  EXPECT_TRUE(table->GetIsCompact());
  EXPECT_LT(table->GetRecordBytes(), 100 * sizeof(Rec));
  // Appending may leave spare capacity, so the exact size below holds only after trimming; before
  // it, the test checks just an upper limit.
  table->TrimExcess();
  // A hundred rows have 101 boundaries with five values each (H, Szp, Szg, KSzg, Szgamma), plus
  // four values of their own per row (G, E, DS, S). With 8-byte doubles that is 4040 + 3200 = 7240
  // bytes, against 11200 for fourteen doubles per row.
  EXPECT_EQ(table->GetRecordBytes(), 101 * 5 * sizeof(double) + 100 * 4 * sizeof(double));
  EXPECT_EQ(table->GetCapacity(), 100);
  IPtr<ILayerwiseSummationLayer> row = table->GetItem(10);
  EXPECT_EQ(row->GetH1(), 0.4 * 10);
  EXPECT_EQ(row->GetH2(), 0.4 * 11);
  EXPECT_EQ(table->GetItem(9)->GetH2(), row->GetH1());
  Supports<ILayerwiseSummationLayerEditable>(row)->SetDS(0.5);  // a row's own value: the form stays
  EXPECT_EQ(table->GetItem(10)->GetDS(), 0.5);
  EXPECT_TRUE(table->GetIsCompact());
  Supports<ILayerwiseSummationLayerEditable>(row)->SetH1(4.1);  // a shared boundary: whole records
  EXPECT_FALSE(table->GetIsCompact());
  EXPECT_EQ(table->GetItem(10)->GetH1(), 4.1);
  // The write moved row 10's top to 4.1 but must not leak into row 9, whose bottom keeps the old
  // 0.4 * 10. The two rows now disagree, which the shared form could not express.
  EXPECT_EQ(table->GetItem(9)->GetH2(), 0.4 * 10);
  // Clearing also drops the whole-record form: the table can start compact again, and a single row
  // has no neighbour to disagree with.
  table->Clear();
  table->Add(layer(0, 1));
  EXPECT_TRUE(table->GetIsCompact());
  // A row whose top does not repeat the bottom above turns the table into whole records.
  table->Add(layer(1.5, 2));
  EXPECT_FALSE(table->GetIsCompact());
  EXPECT_EQ(table->GetItem(0)->GetH2(), 1);
  EXPECT_EQ(table->GetItem(1)->GetH1(), 1.5);
}

TEST(LayerwiseSummationTable, NilRowsAreRefusedAndAddNewAddsAnEmptyRow) {
  auto table = Make<TLayerwiseSummationLayerList>();
  // The refusal names the method in its message and happens before the table changes, so the count
  // is still 0.
  EXPECT_NE(invalidText([&] { table->Add(nullptr); }).find("TLayerwiseSummationLayerList.Add"), std::string::npos);
  EXPECT_EQ(table->GetCount(), 0);
  // CreateNew hands out a detached NaN row and leaves the count alone; AddNew also appends it. The
  // row AddNew returns stays tied to the table, so the H2 written through it is read back from
  // item 0.
  IPtr<ILayerwiseSummationLayer> created = table->CreateNew();
  EXPECT_EQ(table->GetCount(), 0);
  EXPECT_TRUE(std::isnan(created->GetH1()));
  IPtr<ILayerwiseSummationLayer> added = table->AddNew();
  EXPECT_EQ(table->GetCount(), 1);
  Supports<ILayerwiseSummationLayerEditable>(added)->SetH2(3);
  EXPECT_EQ(table->GetItem(0)->GetH2(), 3);
  EXPECT_TRUE(SameObject(table->GetItem(0), added));  // a row still out is handed out again
  EXPECT_EQ(table->IndexOf(added), 0);
  EXPECT_THROW(table->GetItem(1), EArgumentOutOfRangeException);
}

// Random fills and edits through the table and through a plain list of layer objects, every reader compared
// bit for bit, rows held across the edits included.
TEST(LayerwiseSummationTable, BehavesAsAPlainListOfLayers) {
  // The fixed seed repeats the same sequence on each run with a given standard library, so the
  // round and step printed on failure lead back to the same operations.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> value(-5, 50);
  auto randomValue = [&]() -> double {
    // NaN and -0.0 each turn up about once in twelve draws. They are the values for which == and
    // bit equality differ, so a table that compared boundaries with == would be exposed here.
    switch (random() % 12) {
      case 0: return NaN;
      case 1: return -0.0;
      default: return value(random);
    }
  };
  for (int32_t round = 0; round < 60; ++round) {
    auto table = Make<TLayerwiseSummationLayerList>();
    auto plain = Make<TPlainTable>();
    std::vector<std::pair<IPtr<ILayerwiseSummationLayer>, IPtr<ILayerwiseSummationLayer>>> held;  // (table, plain)
    // Next row: mostly continuing the last one's bottom, as the solver fills a table.
    auto nextRec = [&]() {
      Rec r{};
      double* fields = &r.H1;
      // The loop walks fourteen consecutive doubles starting at H1, so it relies on the record's
      // layout. Changing the record's fields means changing this count and the setter table
      // further down.
      for (int32_t k = 0; k < 14; ++k) fields[k] = randomValue();
      // Three times out of four the new top copies the five bottom values of the last row, which
      // lets the compact form survive. The remaining rows break the chain and force the change to
      // whole records.
      if (plain->GetCount() > 0 && random() % 4 != 0) {
        const IPtr<ILayerwiseSummationLayer> last = plain->Last();
        r.H1 = last->GetH2();
        r.Szp1 = last->GetSzp2();
        r.Szg1 = last->GetSzg2();
        r.KSzg1 = last->GetKSzg2();
        r.Szgamma1 = last->GetSzgamma2();
      }
      return r;
    };
    for (int32_t step = 0; step < 80; ++step) {
      const int32_t count = plain->GetCount();
      // The first ten rounds draw only 0 or 1 and so only append, building tables of 80 rows.
      // Later rounds mix in the other operations.
      const uint32_t op = random() % (round < 10 ? 2 : 13);
      const int32_t i = count > 0 ? int32_t(random() % uint32_t(count)) : 0;
      const int32_t j = count > 0 ? int32_t(random() % uint32_t(count)) : 0;
      // An empty list can only be appended to, since the other operations need an existing row; i
      // and j are 0 then merely to avoid a remainder by zero.
      if (op <= 1 || count == 0) {
        // The record is drawn once and wrapped in two separate objects. Drawing twice would give
        // the lists different values, and sharing one object would let a write to one list show up
        // in the other.
        const Rec r = nextRec();
        EXPECT_EQ(table->Add(Make<TLayerwiseSummationLayer>(r)), plain->Add(Make<TLayerwiseSummationLayer>(r)));
      } else if (op == 2) {
        const Rec r = nextRec();
        table->Insert(i, Make<TLayerwiseSummationLayer>(r));
        plain->Insert(i, Make<TLayerwiseSummationLayer>(r));
      } else if (op == 3) {
        table->Delete(i);
        plain->Delete(i);
      } else if (op == 4) {
        // The length runs from 0 to count - i: with five rows and i = 3 it is 0, 1 or 2. Empty
        // ranges and ranges reaching the end both occur, but none runs past it.
        const int32_t n = int32_t(random() % uint32_t(count - i + 1));
        table->DeleteRange(i, n);
        plain->DeleteRange(i, n);
      } else if (op == 5) {
        table->Exchange(i, j);
        plain->Exchange(i, j);
      } else if (op == 6) {
        table->Move(i, j);
        plain->Move(i, j);
      } else if (op == 7) {
        table->Reverse();
        plain->Reverse();
      } else if (op == 8) {
        const Rec r = nextRec();
        table->SetItem(i, Make<TLayerwiseSummationLayer>(r));
        plain->SetItem(i, Make<TLayerwiseSummationLayer>(r));
      } else if (op == 9) {
        // The pair keeps both rows alive after they leave their lists. The same row may be held
        // more than once, and a write through one handle must then show in the others.
        held.emplace_back(table->GetItem(i), plain->GetItem(i));
      } else if (op == 10 && !held.empty()) {
        // A write through a held row (perhaps one whose record has left).
        auto& [t, p] = held[random() % held.size()];
        // One value and one field index serve both rows, so they must stay equal. If nothing is
        // held yet, operation 10 changes nothing and the step just repeats the comparisons.
        const double v = randomValue();
        const int32_t field = int32_t(random() % 14);
        for (auto* row : {&t, &p}) {
          auto e = Supports<ILayerwiseSummationLayerEditable>(*row);
          void (ILayerwiseSummationLayerEditable::*setters[])(double) = {
              &ILayerwiseSummationLayerEditable::SetH1,     &ILayerwiseSummationLayerEditable::SetH2,
              &ILayerwiseSummationLayerEditable::SetG,      &ILayerwiseSummationLayerEditable::SetE,
              &ILayerwiseSummationLayerEditable::SetSzp1,   &ILayerwiseSummationLayerEditable::SetSzp2,
              &ILayerwiseSummationLayerEditable::SetSzg1,   &ILayerwiseSummationLayerEditable::SetSzg2,
              &ILayerwiseSummationLayerEditable::SetKSzg1,  &ILayerwiseSummationLayerEditable::SetKSzg2,
              &ILayerwiseSummationLayerEditable::SetSzgamma1, &ILayerwiseSummationLayerEditable::SetSzgamma2,
              &ILayerwiseSummationLayerEditable::SetDS,     &ILayerwiseSummationLayerEditable::SetS};
          ((*e).*setters[field])(v);
        }
      } else if (op == 11) {
        // The count drawn is between 0 and the current one, so this step shrinks the lists or
        // leaves them as they are.
        const int32_t n = int32_t(random() % uint32_t(count + 1));
        table->SetCount(n < count ? n : count);
        plain->SetCount(n < count ? n : count);
      } else if (op == 12) {
        // An extracted row leaves the table but must keep its values, which are compared after the
        // removal. One time in eight the lists are then cleared as well, so later steps start from
        // an empty table while held rows live on.
        IPtr<ILayerwiseSummationLayer> t = table->Extract(table->GetItem(i)), p = plain->Extract(plain->GetItem(i));
        ASSERT_TRUE(t);
        EXPECT_EQ(bitsOf(*t), bitsOf(*p));
        if (random() % 8 == 0) {
          table->Clear();
          plain->Clear();
        }
      }
      // This has to be an ASSERT, because the loop below reads table rows using the plain list's
      // count.
      ASSERT_EQ(table->GetCount(), plain->GetCount()) << "round " << round << " step " << step;
      EXPECT_EQ(table->GetCapacity(), plain->GetCapacity()) << "round " << round << " step " << step;
      for (int32_t k = 0; k < plain->GetCount(); ++k) {
        IPtr<ILayerwiseSummationLayer> t = table->GetItem(k);
        ASSERT_EQ(bitsOf(*t), bitsOf(*plain->GetItem(k))) << "round " << round << " step " << step << " row " << k;
        EXPECT_EQ(table->IndexOf(t), k);
      }
      // Held rows are compared after each step, so an edit that shifts, replaces or removes
      // records must not change what an earlier handle reads.
      for (auto& [t, p] : held) ASSERT_EQ(bitsOf(*t), bitsOf(*p)) << "round " << round << " step " << step;
      table->SetHcLayerIndex(plain->GetCount() / 2);
      const double s = plain->GetCount() > 0 ? plain->GetItem(plain->GetCount() / 2)->GetS() : 0;
      // S may be NaN or -0.0, so it is compared by bytes. The const reference gives the returned
      // value an address that stays valid until the end of the expression.
      EXPECT_EQ(std::memcmp(&s, &static_cast<const double&>(table->GetS()), sizeof s), 0);
    }
  }
}

TEST(LayerwiseSummationTable, HooksSeeRowsAsAPlainListWould) {
  auto table = Make<TLayerwiseSummationLayerList>();
  std::vector<std::pair<int32_t, TCollectionNotification>> seen;
  std::vector<double> seenH1;
  // The hook reads H1 during the call, which shows that the item passed for a removal can still be
  // read at that moment.
  table->SetOnNotify([&](IInterface*, const IPtr<ILayerwiseSummationLayer>& Item, int32_t Index,
                         TCollectionNotification Action) {
    seen.emplace_back(Index, Action);
    seenH1.push_back(Item->GetH1());
  });
  table->Add(layer(0, 1));
  table->Add(layer(1, 2));
  table->Delete(0);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, TCollectionNotification>>{{0, cnAdded}, {1, cnAdded}, {0, cnRemoved}}));
  EXPECT_EQ(seenH1, (std::vector<double>{0, 1, 0}));  // the removed row keeps its values
  // A check function returning false vetoes the change. The delete is then silently skipped, the
  // row (1, 2) stays at index 0, and the next added row gets index 1.
  table->SetCheckFunc([](const IPtr<IInterface>&, const IPtr<ILayerwiseSummationLayer>&, int32_t,
                         TCollectionNotification Action) { return Action != cnRemoved; });
  table->Delete(0);
  EXPECT_EQ(table->GetCount(), 1);
  EXPECT_EQ(table->Add(layer(2, 3)), 2 - 1);
}

// A pile-foundation node also supports the plain layerwise interface, so testing for that one
// first would report the wrong kind. The loop at the end checks that CreateNew and TypeOf agree
// for the three kinds.
TEST(ResultsSoilNodes, TypeOfMostSpecificFirst) {
  auto list = Make<TResultsSoilNodeList>();
  EXPECT_EQ(list->TypeOf(TResultsSoilNodeLayerwiseSummationPileFoundation::CreateEmpty()), rsntLSPileFoundation);
  EXPECT_EQ(list->TypeOf(TResultsSoilNodeLayerwiseSummation::CreateEmpty()), rsntLayerwiseSummation);
  EXPECT_EQ(list->TypeOf(TResultsSoilNode::CreateEmpty()), rsntBasic);
  EXPECT_EQ(invalidText([&] { list->TypeOf(nullptr); }),
            "Величина TResultsSoilNodeList.TypeOf: ResultsSoilNode задана некорректно");
  for (auto type : {rsntBasic, rsntLayerwiseSummation, rsntLSPileFoundation})
    EXPECT_EQ(list->TypeOf(list->CreateNew(type)), type);
}

TEST(ResultsSoilNodes, CreateNewOfAnUnknownKindRaisesAndAddsNothing) {
  auto list = Make<TResultsSoilNodeList>();
  const std::string text =
      "Величина TResultsSoilNodeList.CreateResultsSoilNodeByType: ResultsSoilNodeType задана некорректно";
  EXPECT_EQ(invalidText([&] { list->CreateNew(TResultsSoilNodeType(3)); }), text);
  // AddNew fails with the same text as CreateNew and leaves the count at 0, so a failed creation
  // must not leave a slot behind.
  EXPECT_EQ(invalidText([&] { list->AddNew(TResultsSoilNodeType(3)); }), text);
  EXPECT_EQ(list->GetCount(), 0);
  list->AddNew(rsntBasic);
  EXPECT_EQ(list->GetCount(), 1);
}

TEST(ResultsSoilNodes, NewNodes) {
  auto plain = Make<TResultsSoilNode>(true, 0.05);
  EXPECT_TRUE(plain->GetIsValid());
  EXPECT_EQ(plain->GetSettlement(), 0.05);

  IPtr<IResultsSoilNode> node = TResultsSoilNodeLayerwiseSummation::CreateEmpty();
  auto ls = Supports<IResultsSoilNodeLayerwiseSummation>(node);
  ASSERT_TRUE(ls);
  // A new node is invalid with a NaN settlement, while Sef and AddS start at 0 so that they can be
  // summed. GetLayer returns null for a missing row, unlike the table's GetItem, which throws.
  EXPECT_FALSE(ls->GetIsValid());
  EXPECT_TRUE(std::isnan(ls->GetSettlement()));
  EXPECT_EQ(ls->GetHcData()->GetHcCondition(), lshcUnknown);
  EXPECT_EQ(ls->GetLayerCount(), 0);
  EXPECT_EQ(ls->GetHcLayerIndex(), -1);
  EXPECT_EQ(ls->GetSef(), 0);
  EXPECT_EQ(ls->GetAddS(), 0);
  EXPECT_FALSE(ls->GetLayer(0));
  EXPECT_FALSE(Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(node));

  IPtr<IResultsSoilNode> pileNode = TResultsSoilNodeLayerwiseSummationPileFoundation::CreateEmpty();
  auto pf = Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(pileNode);
  ASSERT_TRUE(pf);
  EXPECT_EQ(pf->GetSp(), 0);
  EXPECT_EQ(pf->GetSc(), 0);
  EXPECT_EQ(pf->GetSef(), 0);
  EXPECT_EQ(pf->GetHcData()->GetHcCondition(), lshcUnknown);
}

// The solver's writes reach the node's readers: table, thickness record, AddS, Sp and Sc.
TEST(ResultsSoilNodes, WritesThroughTheSolversViews) {
  IPtr<IResultsSoilNode> node = TResultsSoilNodeLayerwiseSummationPileFoundation::CreateEmpty();
  auto inner = Supports<IInnerResultsSoilNodeLayerwiseSummation>(node);
  auto pfe = Supports<IResultsSoilNodeLayerwiseSummationPileFoundationEditable>(node);
  ASSERT_TRUE(inner && pfe);
  // The list is the node's own, not a copy: rows added here reach the reader below without being
  // set back.
  IPtr<ILayerwiseSummationLayerList> table = inner->GetLayerList();
  table->Add(layer(0, 1, 0.01));
  table->Add(layer(1, 2, 0.03));
  table->SetHcLayerIndex(1);
  inner->SetHcData(Make<THcData>(lshcMain, 2, 1, NaN, NaN, NaN, NaN, 2));
  pfe->SetSp(0.004);
  pfe->SetSc(0.001);
  inner->SetAddS(0.005);
  auto editable = Supports<IResultsSoilNodeEditable>(node);
  // Sef is the S of row 1, 0.03, and AddS brings the settlement to 0.035. The node does not do
  // this sum in the test; the caller stores it. Rounding in the addition is why the later check
  // uses EXPECT_DOUBLE_EQ.
  editable->SetSettlement(inner->GetSef() + inner->GetAddS());
  editable->SetIsValid(true);
  auto reader = Supports<IResultsSoilNodeLayerwiseSummation>(node);
  EXPECT_EQ(reader->GetLayerCount(), 2);
  EXPECT_EQ(reader->GetHcLayerIndex(), 1);
  EXPECT_EQ(reader->GetSef(), 0.03);
  EXPECT_EQ(reader->GetLayer(1)->GetH2(), 2);
  EXPECT_FALSE(reader->GetLayer(2));
  EXPECT_FALSE(reader->GetLayer(-1));
  EXPECT_EQ(reader->GetHcData()->GetHc(), 2);
  EXPECT_DOUBLE_EQ(node->GetSettlement(), 0.035);
  EXPECT_EQ(pfe->GetSp(), 0.004);
  EXPECT_EQ(Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(node)->GetSc(), 0.001);
}

TEST(ResultsSoil, NewSoilIsEmpty) {
  auto soil = Make<TResultsSoil>();
  EXPECT_EQ(soil->GetSoilNodeCount(), 0);
  EXPECT_THROW(soil->GetSoilNode(0), EArgumentOutOfRangeException);
  // Resizing makes two empty slots, so a valid index can still give a null node. Filling slot 1
  // first shows that the nodes may arrive in any order.
  soil->GetSoilNodeList()->SetCount(2);  // sized first, filled node by node
  EXPECT_FALSE(soil->GetSoilNode(1));
  soil->GetSoilNodeList()->SetItem(1, TResultsSoilNode::CreateEmpty());
  EXPECT_TRUE(soil->GetSoilNode(1));
}
