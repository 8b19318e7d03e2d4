// Pick-list items and lists, and the base of every table adapter: a table of the program is one class
// derived from TKVGridDataAdapter that overrides what its table needs.
#pragma once

#include "Common.Collections.Core.h"
#include "KVInterfaceUnit.h"

namespace app {

class TKVItemList : public common::TInterfacedList<IKVItem>, public virtual IKVItemList {
 public:
  // A list the user may also type into.
  TKVItemList() = default;
  explicit TKVItemList(bool UserEdited) : FUserEdited(UserEdited) {}
  RV_INTERFACES(TInterfacedList, IKVItemList)

  IPtr<IKVItem> ItemByKey(int32_t Key) override;
  void SetSelectedKey(int32_t Value) override { FSelectedKey = Value; }
  int32_t GetSelectedKey() override { return FSelectedKey; }
  bool GetUserEdited() override { return FUserEdited; }
  int32_t IndexOfKey(int32_t Key) override;

 private:
  int32_t FSelectedKey = -1;
  bool FUserEdited = true;
};

class TKVCachedItem : public common::TInterfacedObject, public virtual IKVItem {
 public:
  TKVCachedItem(int32_t Key, std::string Caption) : FKey(Key), FCaption(std::move(Caption)) {}
  RV_INTERFACES(TInterfacedObject, IKVItem)

  int32_t GetKey() override { return FKey; }
  void SetKey(int32_t Value) override { FKey = Value; }
  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& Value) override { FCaption = Value; }

 private:
  int32_t FKey;
  std::string FCaption;
};

// An empty table: no columns, no rows, nothing editable, the grid's own look. Each interface operation is
// the adapter's virtual operation of the same name, which a table's adapter overrides.
class TKVGridDataAdapter : public common::TInterfacedObject,
                           public virtual IKVGridGeometry,
                           public virtual IKVGridStyleCell,
                           public virtual IKVGridData {
 public:
  RV_INTERFACES(TInterfacedObject, IKVGridGeometry, IKVGridStyleCell, IKVGridData)

  int32_t GetColCount() override { return 0; }
  int32_t GetRowCount() override { return 0; }
  void SetColCount(int32_t) override {}
  void SetRowCount(int32_t) override {}
  bool GetCanEditCell(int32_t, int32_t) override { return false; }
  std::string GetData(int32_t, int32_t) override { return {}; }
  void SetData(int32_t, int32_t, const std::string&) override {}
  IPtr<IKVItemList> GetCellItemList(int32_t, int32_t) override { return {}; }
  std::optional<QBrush> GetCellBrush(int32_t, int32_t) override { return std::nullopt; }
  std::optional<QFont> GetCellFont(int32_t, int32_t) override { return std::nullopt; }
  void GetTextFormat(int32_t, int32_t, uint32_t& Format) override { Format = 0; }
  void GetCellMargins(int32_t, int32_t, QMargins& Margins) override { Margins = QMargins(); }
  std::string GetCellHint(int32_t, int32_t) override { return {}; }
  double GetColRelativeWidth(int32_t) override { return 0; }
};

}  // namespace app
