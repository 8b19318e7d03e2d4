/*
 * Keeps a node's settlement table as plain value records and makes row objects only when a caller
 * asks for one. Every reader gets at the records through GetRec, which hides whether they are
 * stored as shared boundaries or whole. An operation that removes or reorders rows copies its
 * input, asks the veto hook where one applies, moves the rows handed out, changes the records and
 * sends its notices last. That order matters: MoveRows still reads the old records, and the hooks
 * must see the finished table. The soil nodes at the end own such a table and pass their layer
 * queries to it.
 */
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;
using common::TCollectionNotification;
using Rec = TLayerwiseSummationLayerRec;

namespace {

// Marks a value not set. All empty records take it from here, so their bits agree and two empty
// rows compare equal in sameBits, which == on NaN would deny.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Compares memory, not numbers: NaN equals a NaN of the same bits, while 0.0 and -0.0 differ. A
// boundary stored once therefore gives back exactly what both rows were given.
template <class T>
bool sameBits(const T& A, const T& B) {
  // Types made of doubles fail the first test, as a double can hold equal values in different
  // bits; the second lets them in. Use it only on types without padding, whose bytes would be
  // compared too.
  static_assert(std::has_unique_object_representations_v<T> || sizeof(T) % sizeof(double) == 0);
  return std::memcmp(&A, &B, sizeof(T)) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// THcData

IPtr<IHcDataEditable> THcData::CreateEmpty() {
  return Make<THcData>(lshcUnknown, NaN, NaN, NaN, NaN, NaN, NaN, NaN);
}

// ---------------------------------------------------------------------------------------------------------
// TLayerwiseSummationLayerRec, TLayerwiseSummationLayer

Rec Rec::Empty() { return {NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN}; }

// Goes through the interface, so it copies a bound row, a free row or another implementation
// alike.
Rec Rec::Of(ILayerwiseSummationLayer& L) {
  // The braces fill the record by position, so this order must stay that of its fields; a swapped
  // pair would still compile.
  return {L.GetH1(),    L.GetH2(),    L.GetG(),        L.GetE(),        L.GetSzp1(), L.GetSzp2(), L.GetSzg1(),
          L.GetSzg2(),  L.GetKSzg1(), L.GetKSzg2(),    L.GetSzgamma1(), L.GetSzgamma2(), L.GetDS(), L.GetS()};
}

bool Rec::IsSameBits(const Rec& Other) const { return sameBits(*this, Other); }

TLayerwiseSummationLayer::TLayerwiseSummationLayer(double AH1, double AH2, double AG, double AE, double ASzp1,
                                                   double ASzp2, double ASzg1, double ASzg2, double AKSzg1,
                                                   double AKSzg2, double ASzgamma1, double ASzgamma2, double ADS,
                                                   double AAS)
    : FRec{AH1, AH2, AG, AE, ASzp1, ASzp2, ASzg1, ASzg2, AKSzg1, AKSzg2, ASzgamma1, ASzgamma2, ADS, AAS} {}

// The row holds a counted reference to the table, but the table lists the row by raw pointer. A
// counted pointer both ways would keep the two alive forever.
TLayerwiseSummationLayer::TLayerwiseSummationLayer(TLayerwiseSummationLayerList* Table, int32_t Index)
    : FTable(Table), FTableRef(static_cast<common::IInterface*>(Table)), FIndex(Index) {
  Table->FRows.push_back(this);
}

// Takes the raw pointer out of the table's list before it dangles. FTableRef is released only
// after this body, so the table still exists here; a detached row has no table and nothing to
// undo.
TLayerwiseSummationLayer::~TLayerwiseSummationLayer() {
  if (FTable) std::erase(FTable->FRows, this);
}

IPtr<ILayerwiseSummationLayerEditable> TLayerwiseSummationLayer::CreateEmpty() {
  return Make<TLayerwiseSummationLayer>(Rec::Empty());
}

Rec TLayerwiseSummationLayer::Values() const { return FTable ? FTable->GetRec(FIndex) : FRec; }

// On a bound row a write to a boundary field can turn the whole table into whole records, see
// WriteField.
void TLayerwiseSummationLayer::Write(TLayerwiseSummationLayerField Field, double Value) {
  if (FTable)
    FTable->WriteField(FIndex, Field, Value);
  else
    FRec.*Field = Value;
}

// Takes one copy of the record, so both depths come from the same state. H1 = 2 and H2 = 1.5 give
// -0.5 and so NaN; an unset depth gives NaN as well, since dh < 0 is false for NaN and dh is
// returned.
double TLayerwiseSummationLayer::GetDH() {
  const Rec r = Values();
  const double dh = r.H2 - r.H1;
  return dh < 0 ? NaN : dh;
}

// Mean of the top and bottom values: 10 and 6 give 8. NaN when either is unset.
double TLayerwiseSummationLayer::GetSzp() {
  const Rec r = Values();
  return (r.Szp1 + r.Szp2) / 2;
}

double TLayerwiseSummationLayer::GetSzgamma() {
  const Rec r = Values();
  return (r.Szgamma1 + r.Szgamma2) / 2;
}

// ---------------------------------------------------------------------------------------------------------
// TLayerwiseSummationLayerList: record storage

TLayerwiseSummationLayerList::~TLayerwiseSummationLayerList() = default;

// In the compact form row i lies between boundaries i and i + 1: row 2 takes its top values from
// FBoundaries[2] and its bottom values from FBoundaries[3]. The result is a copy, so changing it
// does not change the table.
Rec TLayerwiseSummationLayerList::GetRec(int32_t Index) const {
  if (!FIsCompact) return FRecs[size_t(Index)];
  const TBoundary& t = FBoundaries[size_t(Index)];
  const TBoundary& b = FBoundaries[size_t(Index) + 1];
  const TOwn& o = FOwns[size_t(Index)];
  return {t.H, b.H, o.G, o.E, t.Szp, b.Szp, t.Szg, b.Szg, t.KSzg, b.KSzg, t.Szgamma, b.Szgamma, o.DS, o.S};
}

// Counts capacity rather than size, so room reserved but not yet filled is included.
size_t TLayerwiseSummationLayerList::GetRecordBytes() const {
  return FBoundaries.capacity() * sizeof(TBoundary) + FOwns.capacity() * sizeof(TOwn) +
         FRecs.capacity() * sizeof(Rec);
}

// Stores the row and raises FCount, but leaves FCapacity and the hooks to the caller. Rows 0 to 1
// and 1 to 2 with matching stresses give three boundaries and two own records; a next row starting
// at 2.5 does not match the last boundary and makes the table whole.
void TLayerwiseSummationLayerList::AppendRec(const Rec& R) {
  const TBoundary top{R.H1, R.Szp1, R.Szg1, R.KSzg1, R.Szgamma1};
  const TBoundary bottom{R.H2, R.Szp2, R.Szg2, R.KSzg2, R.Szgamma2};
  if (FIsCompact) {
    // The first row brings its own top, so the comparison below holds for it and the count of
    // boundaries stays one above the count of rows.
    if (FCount == 0) FBoundaries.push_back(top);
    if (sameBits(top, FBoundaries.back())) {
      FBoundaries.push_back(bottom);
      FOwns.push_back(TOwn{R.G, R.E, R.DS, R.S});
      ++FCount;
      return;
    }
    MakeWhole();
  }
  FRecs.push_back(R);
  ++FCount;
}

// Rebuilds each row as a full record; does nothing when the table is whole already. Code that
// touches FRecs directly must call this first.
void TLayerwiseSummationLayerList::MakeWhole() {
  if (!FIsCompact) return;
  std::vector<Rec> recs;
  recs.reserve(size_t(FCount) + 1);
  // GetRec must still read the compact vectors here, so FIsCompact is cleared only at the end.
  for (int32_t i = 0; i < FCount; ++i) recs.push_back(GetRec(i));
  FRecs = std::move(recs);
  // Swapping with a new vector gives the memory back, where clear() would keep it.
  std::vector<TBoundary>().swap(FBoundaries);
  std::vector<TOwn>().swap(FOwns);
  FIsCompact = false;
}

void TLayerwiseSummationLayerList::WriteField(int32_t Index, TLayerwiseSummationLayerField Field, double Value) {
  // A row's own values live in its record in either form; a boundary value shared with the neighbouring
  // row needs whole records.
  if (FIsCompact) {
    TOwn& o = FOwns[size_t(Index)];
    if (Field == &Rec::G) return void(o.G = Value);
    if (Field == &Rec::E) return void(o.E = Value);
    if (Field == &Rec::DS) return void(o.DS = Value);
    if (Field == &Rec::S) return void(o.S = Value);
    // Reached for any boundary field, even if the value written is the one already there or
    // belongs to the last row's bottom.
    MakeWhole();
  }
  FRecs[size_t(Index)].*Field = Value;
}

// The only way back to the compact form is through index 0, which also frees the memory of both
// forms.
void TLayerwiseSummationLayerList::Truncate(int32_t Index) {
  if (Index == 0) {
    std::vector<TBoundary>().swap(FBoundaries);
    std::vector<TOwn>().swap(FOwns);
    std::vector<Rec>().swap(FRecs);
    FIsCompact = true;
  } else if (FIsCompact) {
    // One boundary more than rows: cutting to 2 rows keeps 3 boundaries, the last being the bottom
    // of row 1.
    FBoundaries.resize(size_t(Index) + 1);
    FOwns.resize(size_t(Index));
  } else {
    FRecs.resize(size_t(Index));
  }
  FCount = Index;
}

// NewIndexOf gets old positions and must give the kept rows distinct new ones, or two row objects
// would write to one record.
void TLayerwiseSummationLayerList::MoveRows(const std::function<int32_t(int32_t)>& NewIndexOf) {
  std::vector<TLayerwiseSummationLayer*> kept;
  std::vector<IPtr<common::IInterface>> released;  // let go after the loop, not while FRows is walked
  for (TLayerwiseSummationLayer* row : FRows) {
    const int32_t index = NewIndexOf(row->FIndex);
    if (index >= 0) {
      row->FIndex = index;
      kept.push_back(row);
      continue;
    }
    // Copies the values while the old position still points at the right record; after this the
    // row answers from FRec.
    row->FRec = GetRec(row->FIndex);
    row->FTable = nullptr;
    row->FIndex = -1;
    released.push_back(std::move(row->FTableRef));
  }
  FRows = std::move(kept);
}

// ---------------------------------------------------------------------------------------------------------
// TLayerwiseSummationLayerList: the list operations

void TLayerwiseSummationLayerList::CheckIndex(int32_t Index) const {
  // An empty table refuses every index, so First and Last throw on it: they ask for 0 and -1.
  if (Index < 0 || Index >= FCount) throw common::EArgumentOutOfRangeException();
}

bool TLayerwiseSummationLayerList::Allowed(const Item& AItem, int32_t Index, TCollectionNotification Action) {
  return !FCheckFunc || FCheckFunc(IPtr<common::IInterface>(static_cast<common::IInterface*>(this)), AItem, Index, Action);
}

void TLayerwiseSummationLayerList::Notify(const Item& AItem, int32_t Index, TCollectionNotification Action) {
  if (FOnNotify) FOnNotify(static_cast<common::IInterface*>(this), AItem, Index, Action);
}

// Reuses the row already out for this record, so callers asking twice get the same object. A new
// row enters itself in FRows through its constructor.
TLayerwiseSummationLayerList::Item TLayerwiseSummationLayerList::RowAt(int32_t Index) {
  for (TLayerwiseSummationLayer* row : FRows)
    if (row->FIndex == Index) return Item(row);
  return Make<TLayerwiseSummationLayer>(this, Index);
}

// Callers take this copy before they change anything, since Value may be a row of this same table.
Rec TLayerwiseSummationLayerList::ValuesOf(const Item& Value, const char* Where) {
  if (!Value) throw common::ECEInvalidValue(std::string(Where) + ": Value <> nil");
  return Rec::Of(*Value);
}

// The capacity a plain list would report: the needed count when empty, else doubled until it suffices.
void TLayerwiseSummationLayerList::Grow(int64_t Needed) {
  // Needed is 64-bit so that the caller's FCount + 1 cannot overflow before this test.
  if (Needed > std::numeric_limits<int32_t>::max()) throw common::EOutOfMemory();
  int64_t capacity = FCapacity;
  if (Needed <= capacity) return;
  // Doubling would never leave 0. Otherwise capacity 4 with 9 needed goes 8, then 16.
  if (capacity == 0) {
    capacity = Needed;
  } else {
    while (capacity < Needed) capacity *= 2;
    if (capacity > std::numeric_limits<int32_t>::max()) throw common::EOutOfMemory();
  }
  FCapacity = int32_t(capacity);
}

// A value below the count shortens the table through SetCount, with its hooks, before the new
// capacity is recorded.
void TLayerwiseSummationLayerList::SetCapacity(int32_t Value) {
  if (Value < 0) throw common::EArgumentOutOfRangeException();
  if (Value < FCount) SetCount(Value);
  FCapacity = Value;
  // A table filled row by row after this takes its memory once, not by doubling.
  if (Value > FCount) {
    if (FIsCompact) {
      FBoundaries.reserve(size_t(Value) + 1);
      FOwns.reserve(size_t(Value));
    } else {
      FRecs.reserve(size_t(Value));
    }
  }
}

void TLayerwiseSummationLayerList::TrimExcess() {
  SetCapacity(FCount);
  FBoundaries.shrink_to_fit();
  FOwns.shrink_to_fit();
  FRecs.shrink_to_fit();
}

// Raises the capacity only as far as Value, without doubling. Rows added here are empty and pass
// neither the veto nor the notices.
void TLayerwiseSummationLayerList::SetCount(int32_t Value) {
  if (Value < 0) throw common::EArgumentOutOfRangeException();
  if (Value > FCapacity) FCapacity = Value;
  if (Value < FCount) {
    DeleteRange(Value, FCount - Value);
    // A refused removal still shortens the table; rows out keep their values.
    if (FCount > Value) {
      // This forced cut sends no removal notices; DeleteRange returned before its own.
      MoveRows([Value](int32_t i) { return i < Value ? i : -1; });
      Truncate(Value);
    }
  }
  while (FCount < Value) AppendRec(Rec::Empty());
}

TLayerwiseSummationLayerList::Item TLayerwiseSummationLayerList::GetItem(int32_t Index) {
  CheckIndex(Index);
  return RowAt(Index);
}

// Both the removal and the addition must be allowed before anything changes; a refusal leaves the
// table as it was, without an error.
void TLayerwiseSummationLayerList::SetItem(int32_t Index, const Item& Value) {
  CheckIndex(Index);
  const Rec rec = ValuesOf(Value, "TLayerwiseSummationLayerList.SetItem");
  // Holding the old row keeps it alive through MoveRows, which gives it its former values for the
  // notice below.
  const Item old = RowAt(Index);
  if (!Allowed(old, Index, common::cnRemoved) || !Allowed(Value, Index, common::cnAdded)) return;
  MoveRows([Index](int32_t i) { return i == Index ? -1 : i; });
  // With the same top and bottom bits the neighbours are unaffected, so only the row's own values
  // are replaced and the table stays compact. FIsCompact is tested first because FBoundaries is
  // empty in the whole form.
  const bool keepsBoundaries = FIsCompact &&
                               sameBits(TBoundary{rec.H1, rec.Szp1, rec.Szg1, rec.KSzg1, rec.Szgamma1},
                                        FBoundaries[size_t(Index)]) &&
                               sameBits(TBoundary{rec.H2, rec.Szp2, rec.Szg2, rec.KSzg2, rec.Szgamma2},
                                        FBoundaries[size_t(Index) + 1]);
  if (keepsBoundaries) {
    FOwns[size_t(Index)] = TOwn{rec.G, rec.E, rec.DS, rec.S};
  } else {
    MakeWhole();
    FRecs[size_t(Index)] = rec;
  }
  Notify(old, Index, common::cnRemoved);
  Notify(Value, Index, common::cnAdded);
}

// Returns the new row's index, or -1 when the veto refuses it. Value itself does not become a row,
// so later writes to it do not reach the table.
int32_t TLayerwiseSummationLayerList::Add(const Item& Value) {
  const Rec rec = ValuesOf(Value, "TLayerwiseSummationLayerList.Add");
  if (!Allowed(Value, FCount, common::cnAdded)) return -1;
  Grow(int64_t(FCount) + 1);
  const int32_t index = FCount;
  AppendRec(rec);
  Notify(Value, index, common::cnAdded);
  return index;
}

// All or nothing: every value is read and every row is put to the veto before the first change, so
// a nil or a refusal anywhere adds none. Index may equal FCount, which appends and can keep the
// table compact.
void TLayerwiseSummationLayerList::InsertRange(int32_t Index, const std::vector<Item>& Values) {
  if (Index < 0 || Index > FCount) throw common::EArgumentOutOfRangeException();
  if (Values.size() > size_t(std::numeric_limits<int32_t>::max())) throw common::EOutOfMemory();
  const int32_t n = int32_t(Values.size());
  std::vector<Rec> recs;
  recs.reserve(Values.size());
  for (const Item& v : Values) recs.push_back(ValuesOf(v, "TLayerwiseSummationLayerList.InsertRange"));
  for (int32_t i = 0; i < n; ++i)
    if (!Allowed(Values[size_t(i)], Index + i, common::cnAdded)) return;
  if (n == 0) return;
  Grow(int64_t(FCount) + n);
  if (Index == FCount) {
    for (const Rec& r : recs) AppendRec(r);
  } else {
    // Inserting 2 rows at 1 sends old rows 1 and 2 to 3 and 4, while row 0 stays.
    MoveRows([Index, n](int32_t i) { return i >= Index ? i + n : i; });
    MakeWhole();
    FRecs.insert(FRecs.begin() + Index, recs.begin(), recs.end());
    FCount += n;
  }
  for (int32_t i = 0; i < n; ++i) Notify(Values[size_t(i)], Index + i, common::cnAdded);
}

void TLayerwiseSummationLayerList::InsertRange(
    int32_t Index, const IPtr<common::IInterfacedList<ILayerwiseSummationLayer>>& Collection) {
  if (!Collection) return;
  // The snapshot is taken before the first insertion, so a collection that is this table does not
  // grow while it is being read.
  const std::vector<Item> values = Collection->ToArray();
  // Rows go in one at a time, each with its own veto and notice, so those already in stay when a
  // later one throws.
  for (size_t i = 0; i < values.size(); ++i) Insert(Index + int32_t(i), values[i]);
}

bool TLayerwiseSummationLayerList::RemoveAt(int32_t Index, TCollectionNotification Action, bool IsRowWanted,
                                            Item& Removed) {
  CheckIndex(Index);
  // Must come before MoveRows, which then leaves the values in this row. With no hook and no
  // caller wanting it, the row stays nil and no object is made.
  if (IsRowWanted || IsWatched()) Removed = RowAt(Index);
  // The veto is asked about cnRemoved even for an extraction; only the notice carries Action.
  if (!Allowed(Removed, Index, common::cnRemoved)) return false;
  MoveRows([Index](int32_t i) { return i == Index ? -1 : i > Index ? i - 1 : i; });
  // The last row can be cut off in either form. Taking out an inner one brings together two rows
  // whose boundaries need not match, so that needs whole records.
  if (Index == FCount - 1) {
    Truncate(Index);
  } else {
    MakeWhole();
    FRecs.erase(FRecs.begin() + Index);
    --FCount;
  }
  Notify(Removed, Index, Action);
  return true;
}

void TLayerwiseSummationLayerList::Delete(int32_t Index) {
  Item removed;
  RemoveAt(Index, common::cnRemoved, false, removed);
}

// Gives the position the row had, or -1 both when it is not found and when the veto refuses.
int32_t TLayerwiseSummationLayerList::RemoveItem(const Item& Value, common::TDirection Direction) {
  const int32_t index = IndexOfItem(Value, Direction);
  if (index < 0) return -1;
  Item removed;
  return RemoveAt(index, common::cnRemoved, false, removed) ? index : -1;
}

// Returns the table's own row, now detached with its values. That may be another object than Value
// when the match was by bits.
TLayerwiseSummationLayerList::Item TLayerwiseSummationLayerList::ExtractItem(const Item& Value,
                                                                             common::TDirection Direction) {
  const int32_t index = IndexOfItem(Value, Direction);
  Item removed;
  if (index < 0 || !RemoveAt(index, common::cnExtracted, true, removed)) return Item{};
  return removed;
}

void TLayerwiseSummationLayerList::DeleteRange(int32_t AIndex, int32_t ACount) {
  // The sum is taken in 64 bits so that a large ACount cannot wrap round and pass the test.
  if (AIndex < 0 || ACount < 0 || int64_t(AIndex) + ACount > FCount) throw common::EArgumentOutOfRangeException();
  if (ACount == 0) return;
  std::vector<Item> removed;
  if (IsWatched()) {
    removed.reserve(size_t(ACount));
    for (int32_t i = 0; i < ACount; ++i) {
      removed.push_back(RowAt(AIndex + i));
      // One refusal keeps the whole range, though the hook has already been asked about the rows
      // before it.
      if (!Allowed(removed.back(), AIndex + i, common::cnRemoved)) return;
    }
  }
  const int32_t end = AIndex + ACount;
  // Deleting 2 rows at 1 out of 5 detaches rows 1 and 2 and sends 3 to 1 and 4 to 2.
  MoveRows([AIndex, ACount, end](int32_t i) { return i < AIndex ? i : i < end ? -1 : i - ACount; });
  if (end == FCount) {
    Truncate(AIndex);
  } else {
    MakeWhole();
    FRecs.erase(FRecs.begin() + AIndex, FRecs.begin() + end);
    FCount -= ACount;
  }
  // Notices go out in ascending order with the positions the rows had before the deletion.
  for (size_t i = 0; i < removed.size(); ++i) Notify(removed[i], AIndex + int32_t(i), common::cnRemoved);
}

// Changes order only, so neither hook is called; the same holds for Move and Reverse.
void TLayerwiseSummationLayerList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 == Index2) return;
  MoveRows([Index1, Index2](int32_t i) { return i == Index1 ? Index2 : i == Index2 ? Index1 : i; });
  MakeWhole();
  std::swap(FRecs[size_t(Index1)], FRecs[size_t(Index2)]);
}

void TLayerwiseSummationLayerList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  // Moving 1 to 3 sends row 1 to 3, 2 to 1 and 3 to 2; rows outside that span stay. This mapping
  // must match the erase and insert below.
  MoveRows([CurIndex, NewIndex](int32_t i) {
    if (i == CurIndex) return NewIndex;
    if (CurIndex < NewIndex && i > CurIndex && i <= NewIndex) return i - 1;
    if (CurIndex > NewIndex && i >= NewIndex && i < CurIndex) return i + 1;
    return i;
  });
  MakeWhole();
  const Rec moving = FRecs[size_t(CurIndex)];
  FRecs.erase(FRecs.begin() + CurIndex);
  FRecs.insert(FRecs.begin() + NewIndex, moving);
}

// Does not ask the veto. Rows are collected only for the notices, which run from last to first
// once the table is empty.
void TLayerwiseSummationLayerList::Clear() {
  std::vector<Item> removed;
  if (FOnNotify) removed = ToArray();
  MoveRows([](int32_t) { return -1; });
  Truncate(0);
  FCapacity = 0;
  for (int32_t i = int32_t(removed.size()) - 1; i >= 0; --i) Notify(removed[size_t(i)], i, common::cnRemoved);
}

// Direction matters only in the search by value. Rows are compared by bits, so an empty row finds
// an empty record although its values are NaN.
int32_t TLayerwiseSummationLayerList::IndexOfItem(const Item& Value, common::TDirection Direction) {
  if (!Value) return -1;
  for (TLayerwiseSummationLayer* row : FRows)
    if (common::Identity(row) == common::Identity(Value)) return row->FIndex;
  const Rec rec = Rec::Of(*Value);
  if (Direction == common::FromBeginning) {
    for (int32_t i = 0; i < FCount; ++i)
      if (GetRec(i).IsSameBits(rec)) return i;
  } else {
    for (int32_t i = FCount - 1; i >= 0; --i)
      if (GetRec(i).IsSameBits(rec)) return i;
  }
  return -1;
}

// Turns round the order of the rows, not the top and bottom inside each one. With three rows, 0
// and 2 change places and 1 stays.
void TLayerwiseSummationLayerList::Reverse() {
  if (FCount < 2) return;
  const int32_t last = FCount - 1;
  MoveRows([last](int32_t i) { return last - i; });
  MakeWhole();
  std::reverse(FRecs.begin(), FRecs.end());
}

// Makes a row object for each record not already out; GetRec reads the values without that cost.
std::vector<TLayerwiseSummationLayerList::Item> TLayerwiseSummationLayerList::ToArray() {
  std::vector<Item> result;
  result.reserve(size_t(FCount));
  for (int32_t i = 0; i < FCount; ++i) result.push_back(RowAt(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TLayerwiseSummationLayerList: the table's own operations

double TLayerwiseSummationLayerList::GetS() {
  // Removing or moving rows does not adjust FHcLayerIndex, so it is checked at each read; after
  // Clear it may still be set and the result is 0.
  return FHcLayerIndex >= 0 && FHcLayerIndex < FCount ? GetRec(FHcLayerIndex).S : 0;
}

int32_t TLayerwiseSummationLayerList::GetIndexByH(double H) {
  if (FCount == 0) return -1;
  const double top = GetRec(0).H1;
  // A depth above the first row gives -1, unless it equals the top within the tolerance of
  // SameValue.
  if (H < top && !common::TFloatHelper::SameValue(H, top)) return -1;
  for (int32_t i = 0; i < FCount; ++i) {
    const Rec r = GetRec(i);
    if (common::TFloatHelper::SmartInRange(H, r.H1, r.H2, true, 0)) return i;
  }
  // A depth that no row accepts, such as 5 with rows 0 to 1 and 1 to 2, counts as the last row.
  return FCount - 1;
}

IPtr<ILayerwiseSummationLayer> TLayerwiseSummationLayerList::CreateNew() {
  return TLayerwiseSummationLayer::CreateEmpty();
}

// Add copies the empty values, so the bound row is fetched afterwards for writes to reach the
// table; nil when refused. Setting its H1 or H2 makes the table whole, whereas Add with finished
// matching rows keeps it compact.
IPtr<ILayerwiseSummationLayer> TLayerwiseSummationLayerList::AddNew() {
  const int32_t index = Add(TLayerwiseSummationLayer::CreateEmpty());
  return index < 0 ? Item{} : RowAt(index);
}

// ---------------------------------------------------------------------------------------------------------
// Soil nodes of the layerwise summation

TResultsSoilNodeLayerwiseSummation::TResultsSoilNodeLayerwiseSummation(bool AIsValid, double ASettlement)
    : TResultsSoilNode(AIsValid, ASettlement),
      FHcData(THcData::CreateEmpty()),
      FLayers(Make<TLayerwiseSummationLayerList>()) {}

IPtr<IResultsSoilNode> TResultsSoilNodeLayerwiseSummation::CreateEmpty() {
  return Make<TResultsSoilNodeLayerwiseSummation>(false, NaN);
}

// An index out of range gives nil here, where the table's own GetItem would throw.
IPtr<ILayerwiseSummationLayer> TResultsSoilNodeLayerwiseSummation::GetLayer(int32_t Index) {
  if (Index < 0 || Index >= FLayers->GetCount()) return {};
  return FLayers->GetItem(Index);
}

// Only the settlement starts as NaN; Sp and Sc read 0 until they are set.
IPtr<IResultsSoilNode> TResultsSoilNodeLayerwiseSummationPileFoundation::CreateEmpty() {
  return Make<TResultsSoilNodeLayerwiseSummationPileFoundation>(false, NaN);
}

}  // namespace core
