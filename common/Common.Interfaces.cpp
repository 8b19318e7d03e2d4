#include "Common.Interfaces.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <fmt/format.h>

namespace common {

namespace {
// Count set while the destructor runs, so that references taken and given back during destruction
// (an object removing itself from a list, say) never reach 0 a second time.
constexpr int32_t kDestroyingCount = 1 << 30;
}  // namespace

static_assert(sizeof(TWeakRef<IInterface>) == 2 * sizeof(void*), "a weak reference to IInterface keeps no raw pointer");

std::string GUIDToString(const TGUID& g) {
  return fmt::format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}", g.D1, g.D2, g.D3,
                     g.D4[0], g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
}

bool TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
  return QueryInterfaces<IInterface, IWeakReferenceSource>(this, iid, obj);
}

int32_t TInterfacedObject::AddRef() { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

bool TWeakBlock::TryAddRef() noexcept {
  const std::lock_guard<std::mutex> lock(Guard);
  if (!Obj.load(std::memory_order_acquire)) return false;
  // The object cannot be freed while Guard is held, but its count may fall to 0 at any moment: a reference
  // is added only to a count that is not 0.
  int32_t n = Count->load(std::memory_order_relaxed);
  while (n > 0)
    if (Count->compare_exchange_weak(n, n + 1, std::memory_order_acquire, std::memory_order_relaxed)) return true;
  return false;
}

void TWeakBlock::Detach() noexcept {
  const std::lock_guard<std::mutex> lock(Guard);
  Obj.store(nullptr, std::memory_order_release);
}

int32_t TInterfacedObject::Release() {
  const int32_t n = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    if (TWeakBlock* w = FWeak.load(std::memory_order_acquire)) w->Detach();
    FRefCount.store(kDestroyingCount, std::memory_order_relaxed);
    delete this;
  }
  return n;
}

TWeakBlock* TInterfacedObject::GetWeakBlock() {
  TWeakBlock* w = FWeak.load(std::memory_order_acquire);
  if (!w) {
    auto* fresh = new TWeakBlock;
    fresh->Obj.store(static_cast<IInterface*>(this), std::memory_order_relaxed);
    fresh->Count = &FRefCount;
    if (FWeak.compare_exchange_strong(w, fresh, std::memory_order_acq_rel)) {
      w = fresh;
    } else {
      delete fresh;
    }
  }
  w->AddRef();
  return w;
}

TInterfacedObject::~TInterfacedObject() {
  if (TWeakBlock* w = FWeak.load(std::memory_order_acquire)) {
    w->Obj.store(nullptr, std::memory_order_release);
    w->Release();
  }
}

std::string TInterfacedObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop the namespaces of the class itself (not those inside template arguments).
  const size_t angle = name.find('<');
  const size_t colons = name.rfind("::", angle);
  if (colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

}  // namespace common
