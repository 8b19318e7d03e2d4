/*
 * Checks reference-counted interfaces end to end: GUID text, pointer conversions, lifetime, lookup
 * by GUID, identity and weak references. TThing implements a chain of two interfaces and reports
 * its own life, through a field filled in the constructor and a global counter raised in the
 * destructor. The lifetime tests build it with Make inside an inner scope and inspect the outcome
 * after the closing brace, when the references have gone.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "Common.Interfaces.h"
#include "Common.Notifier.Classes.h"

using namespace common;

namespace {

struct IFirst : virtual IInterface {
  static constexpr TGUID IID = guid("{11111111-2222-3333-4444-555555555555}");
  virtual int Value() = 0;
};
struct ISecond : virtual IFirst {
  static constexpr TGUID IID = guid("{11111111-2222-3333-4444-666666666666}");
  virtual int Twice() = 0;
};
struct IOther : virtual IInterface {
  static constexpr TGUID IID = guid("{11111111-2222-3333-4444-777777777777}");
};

int gDestroyed = 0;

class TThing : public TInterfacedObject, public virtual ISecond {
 public:
  // With a count of zero here, a temporary counted reference taken during construction would
  // destroy the object on its release.
  TThing() { seenCountInConstructor = GetRefCount(); }
  ~TThing() override { ++gDestroyed; }
  RV_INTERFACES(TInterfacedObject, IFirst, ISecond)
  int Value() override { return 21; }
  int Twice() override { return 42; }
  int seenCountInConstructor = 0;
};

}  // namespace

TEST(Guid, ParsesTextAndPrintsItBack) {
  constexpr TGUID g = guid("{4A48DD69-0BF3-5B18-A727-ADB662561A88}");
  // D4 keeps the last eight bytes in text order, A7 first and 88 last. The static_assert also
  // forces the parse to work at compile time.
  static_assert(g.D1 == 0x4A48DD69 && g.D2 == 0x0BF3 && g.D3 == 0x5B18 && g.D4[0] == 0xA7 && g.D4[7] == 0x88);
  EXPECT_EQ(GUIDToString(g), "{4A48DD69-0BF3-5B18-A727-ADB662561A88}");
}

TEST(ObjectModel, RawPointerDoesNotTurnIntoACountedReferenceUnasked) {
  // `IPtr<IFirst> p = new TThing;` would start at count 2 and leak: it must not compile.
  static_assert(!std::is_convertible_v<TThing*, IPtr<IFirst>>);
  static_assert(!std::is_convertible_v<IFirst*, IPtr<IFirst>>);
  static_assert(std::is_constructible_v<IPtr<IFirst>, IFirst*>);  // spelled out, it adds a reference
  static_assert(std::is_convertible_v<std::nullptr_t, IPtr<IFirst>>);
}

TEST(ObjectModel, CountIsOneInConstructorAndObjectDiesWithLastReference) {
  // The counter is shared with the other tests that destroy a TThing, so it has to restart here.
  gDestroyed = 0;
  {
    IPtr<TThing> thing = Make<TThing>();
    EXPECT_EQ(thing->seenCountInConstructor, 1);
    EXPECT_EQ(thing->GetRefCount(), 1);
    IPtr<IFirst> first = thing;
    EXPECT_EQ(thing->GetRefCount(), 2);
  }
  EXPECT_EQ(gDestroyed, 1);
}

TEST(ObjectModel, SupportsAnswersByGuidAndKeepsIdentity) {
  IPtr<IFirst> first = Make<TThing>();
  IPtr<ISecond> second = Supports<ISecond>(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Twice(), 42);
  EXPECT_FALSE(Supports<IOther>(first));
  EXPECT_TRUE(SameObject(first, second));
  // Interface pointers to one object can differ in address, so identity is asked through
  // SameObject and not by comparing pointers.
  EXPECT_TRUE(SameObject(Supports<IInterface>(second), first));
  EXPECT_FALSE(Supports<IFirst>(static_cast<IFirst*>(nullptr)));
}

TEST(ObjectModel, WeakReferenceEmptiesWhenObjectDies) {
  TWeakRef<IFirst> weak;
  {
    IPtr<IFirst> first = Make<TThing>();
    weak = TWeakRef<IFirst>(first);
    EXPECT_TRUE(weak.IsAlive());
    EXPECT_EQ(weak.Lock()->Value(), 21);
  }
  EXPECT_FALSE(weak.IsAlive());
  EXPECT_FALSE(weak.Lock());
}

TEST(ObjectModel, ClassNameDropsNamespaces) {
  auto obj = Make<TGeometricObject>();
  EXPECT_EQ(obj->ClassName(), "TGeometricObject");
}
