// The interfaces of the program's tables: a grid asks an adapter for every cell's text, editability, look,
// hint, column share and pick list through them, and a pick list is a list of key-and-caption items.
#pragma once

#include <QBrush>
#include <QFont>
#include <QMargins>
#include <cstdint>
#include <optional>
#include <string>

#include "Common.Collections.h"

namespace app {

using common::IInterface;
using common::IPtr;

// One choice of a pick list.
struct IKVItem : virtual IInterface {
  static constexpr common::TGUID IID = common::guid("{D9948E29-E8C5-545D-B2A8-F2421B18E766}");
  virtual int32_t GetKey() = 0;
  virtual void SetKey(int32_t Value) = 0;
  virtual std::string GetCaption() = 0;
  virtual void SetCaption(const std::string& Value) = 0;
};

// A pick list with the key chosen in it.
struct IKVItemList : virtual common::IInterfacedList<IKVItem> {
  static constexpr common::TGUID IID = common::guid("{E4287544-8145-5940-A65C-C0B428926BFA}");
  // The first item with that key; none when absent.
  virtual IPtr<IKVItem> ItemByKey(int32_t Key) = 0;
  virtual void SetSelectedKey(int32_t Value) = 0;
  // -1 for none.
  virtual int32_t GetSelectedKey() = 0;
  // Whether the user may type a text of his own instead of picking one.
  virtual bool GetUserEdited() = 0;
  // The index of the first item with that key; -1 when absent.
  virtual int32_t IndexOfKey(int32_t Key) = 0;
};

// The content of a table, cell by cell, in the grid's own coordinates (row 0 is the first fixed row).
struct IKVGridData : virtual IInterface {
  static constexpr common::TGUID IID = common::guid("{EEB6EE34-B275-5D60-B24D-2D4D6C22F3CB}");
  virtual int32_t GetColCount() = 0;
  virtual void SetColCount(int32_t Value) = 0;
  virtual int32_t GetRowCount() = 0;
  virtual void SetRowCount(int32_t Value) = 0;
  virtual bool GetCanEditCell(int32_t ACol, int32_t ARow) = 0;
  virtual std::string GetData(int32_t ACol, int32_t ARow) = 0;
  virtual void SetData(int32_t ACol, int32_t ARow, const std::string& Value) = 0;
  // The cell's pick list; none for a cell edited as plain text.
  virtual IPtr<IKVItemList> GetCellItemList(int32_t ACol, int32_t ARow) = 0;
};

// The look of a cell. A brush or font left empty means the grid's own.
struct IKVGridStyleCell : virtual IInterface {
  static constexpr common::TGUID IID = common::guid("{2F621A66-B591-5972-93BB-3DA2F35BBC84}");
  virtual std::optional<QBrush> GetCellBrush(int32_t ACol, int32_t ARow) = 0;
  virtual std::optional<QFont> GetCellFont(int32_t ACol, int32_t ARow) = 0;
  // Text-drawing flags, the DT_* numbers of the painters (DT_CENTER, DT_VCENTER, DT_WORDBREAK, ...).
  virtual void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) = 0;
  // Left and top are added to the cell rectangle, right and bottom taken off it.
  virtual void GetCellMargins(int32_t ACol, int32_t ARow, QMargins& Margins) = 0;
  virtual std::string GetCellHint(int32_t ACol, int32_t ARow) = 0;
};

struct IKVGridGeometry : virtual IInterface {
  static constexpr common::TGUID IID = common::guid("{F50F5F3D-EB40-5049-BF7C-BD459398D68C}");
  // The column's share of the usable width; 0 leaves the column as it is.
  virtual double GetColRelativeWidth(int32_t ACol) = 0;
};

}  // namespace app
