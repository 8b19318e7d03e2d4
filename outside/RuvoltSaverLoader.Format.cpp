/*
 * Turns a project record into XML text and back, with pugixml holding the tree in between. Writing
 * builds the document section by section and saves it to a string. Reading bounds the size of the
 * tree, parses, and fills the record in a fixed order, because boreholes, plates, loads and jet
 * fields are checked against sections read before them. TElem checks the attributes of one element
 * and TReader walks the tree; both refuse a fault by throwing EProjectFile with the place in the
 * file. The settings table drives both directions, so its rows and the Values vector must stay
 * parallel.
 */
#include "RuvoltSaverLoader.Format.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"
#include "RuvoltCore.PlateOutlines.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "RuvoltCore.SoilWeight.h"
#include "RuvoltSaverLoader.Settings.h"
#include "RuvoltSaverLoader.Text.h"

namespace outside {

namespace {

// The writer gives the root this name and Read refuses a root with another one, so a changed name
// would shut out the files already written.
constexpr const char* RootName = "RuvoltProject";
// The limits are 64-bit so that a number is compared before it is narrowed: 2147483648 is parsed
// whole and refused, where a 32-bit variable could not hold it.
constexpr int64_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t IntMax = std::numeric_limits<int32_t>::max();
// IDs run from -1 (none given) to one below the integer limit: a list gives an added object without an ID the
// greatest ID plus 1, and an ID at the limit would leave it none.
constexpr int64_t IDMin = -1;
// With IntMax = 2147483647 this is 2147483646, whose successor still fits an int32_t.
constexpr int64_t IDMax = IntMax - 1;

void appendReal(std::string& Text, double Value) {
  if (std::isnan(Value)) {
    Text += "NaN";
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
  Text.append(buffer, result.ptr);
}

// The longest 64-bit number has 20 characters with its sign, so the buffer cannot overflow;
// to_chars adds no terminator, which is why the end pointer is passed on.
void appendInt(std::string& Text, int64_t Value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
  Text.append(buffer, result.ptr);
}

// ---------------------------------------------------------------------------------------------------------
// Writer

class TWriter {
 public:
  std::string Write(const TProjectData& Data);

 private:
  // Infinity is refused while saving, because TextToReal would refuse it when the file is opened
  // again. NaN passes by default and stands in the file as a value of its own.
  void Real(pugi::xml_node Node, const char* Name, double Value, bool IsNaNAllowed = true) {
    if (std::isinf(Value) || (!IsNaNAllowed && std::isnan(Value)))
      throw EProjectFile(fmt::format("Значение {} элемента <{}> не задано числом и не может быть записано в файл",
                                     Name, Node.name()));
    std::string text;
    appendReal(text, Value);
    Node.append_attribute(Name).set_value(text.c_str());
  }
  // Takes 64 bits so that counts and colours share it: a FillColor may reach 4294967295 in the
  // reader, which an int32_t would turn negative.
  void Int(pugi::xml_node Node, const char* Name, int64_t Value) {
    std::string text;
    appendInt(text, Value);
    Node.append_attribute(Name).set_value(text.c_str());
  }
  // TElem::Bool and the settings reader compare with exactly these two words; 1, 0 or True would
  // be refused.
  void Bool(pugi::xml_node Node, const char* Name, bool Value) {
    Node.append_attribute(Name).set_value(Value ? "true" : "false");
  }
  void Text(pugi::xml_node Node, const char* Name, const std::string& Value) {
    // A name read from a drawing or typed may hold bytes or characters that XML cannot; the file stays XML.
    Node.append_attribute(Name).set_value(XmlSafeText(Value).c_str());
  }
  // The counterpart of TElem::Object: a record written through here must have ID and Name in the
  // attribute list its reader gives to TElem.
  void Object(pugi::xml_node Node, const TObjectRec& Object) {
    Int(Node, "ID", Object.ID);
    Text(Node, "Name", Object.Name);
  }
  // <Table Count="n"><Rows>...</Rows><Name Index="i" Value="..."/>...</Table>
  void Table(pugi::xml_node Parent, const char* Name, size_t Count, const std::string& Rows,
             const std::vector<TNameRec>& Names) {
    // All rows go into one text node, so a table of 100000 vertices adds a single Rows element to
    // the number of elements that Read limits. Count lets the reader notice a table that lost or
    // gained rows.
    pugi::xml_node node = Parent.append_child(Name);
    Int(node, "Count", static_cast<int64_t>(Count));
    node.append_child("Rows").append_child(pugi::node_pcdata).set_value(Rows.c_str());
    // Only the rows that have a name get an element. The list must already ascend by Index without
    // repeats: nothing sorts it here, and TReader::Names refuses any other order.
    for (const auto& name : Names) {
      pugi::xml_node n = node.append_child("Name");
      Int(n, "Index", name.Index);
      Text(n, "Value", name.Name);
    }
  }
  // Numbers placed in row text do not pass through Real, so they need their own check against
  // infinity. NaN is let through, as RealToken accepts it.
  void Finite(double Value, const char* What) {
    if (std::isinf(Value))
      throw EProjectFile(fmt::format("Значение {} бесконечно и не может быть записано в файл", What));
  }
  // One row is ID, X, Y, for example "7 1.5 -2". TReader::Vertices finds the columns by position
  // alone, so their order and number must change on both sides together.
  void Vertices(pugi::xml_node Parent, const TShapeRec& Shape) {
    std::string rows;
    for (const auto& v : Shape.Vertices) {
      Finite(v.X, "координаты");
      Finite(v.Y, "координаты");
      appendInt(rows, v.ID);
      rows += ' ';
      appendReal(rows, v.X);
      rows += ' ';
      appendReal(rows, v.Y);
      rows += '\n';
    }
    Table(Parent, "Vertices", Shape.Vertices.size(), rows, Shape.VertexNames);
  }
  // The numbers become the element's own text, beside attributes the caller may have set already.
  // No child element may be added to the same node, since PlainText accepts nothing but one piece
  // of text. An empty list is Count 0 with no numbers.
  void Indices(pugi::xml_node Node, const std::vector<int32_t>& Indices) {
    Int(Node, "Count", static_cast<int64_t>(Indices.size()));
    std::string text;
    for (size_t i = 0; i < Indices.size(); ++i) {
      if (i > 0) text += ' ';
      appendInt(text, Indices[i]);
    }
    Node.append_child(pugi::node_pcdata).set_value(text.c_str());
  }
  // IsFill must agree with the flag given to TReader::Polygon for the same element: a FillColor
  // the reader does not expect is refused as an extra attribute, and an expected one that is
  // absent is refused too.
  void Shape(pugi::xml_node Node, const TShapeRec& Shape, bool IsFill) {
    Vertices(Node, Shape);
    for (const auto& polygon : Shape.Polygons) {
      pugi::xml_node p = Node.append_child("Polygon");
      Object(p, polygon);
      Bool(p, "IsAllowSelfCrossing", polygon.IsAllowSelfCrossing);
      if (IsFill) Int(p, "FillColor", polygon.FillColor);
      Indices(p, polygon.Vertices);
    }
  }
  // The suffix tells the two ends of a linear load apart: "X" and "1" give X1, while a point load
  // passes an empty suffix and gets plain X. The joined names are temporaries, which is enough
  // because pugixml copies a name into its document.
  void Node(pugi::xml_node Node, const TLoadNodeRec& Rec, const char* Suffix) {
    const std::string s = Suffix;
    Real(Node, ("X" + s).c_str(), Rec.X);
    Real(Node, ("Y" + s).c_str(), Rec.Y);
    Real(Node, ("ForceZ" + s).c_str(), Rec.ForceZ);
    Real(Node, ("MomentX" + s).c_str(), Rec.MomentX);
    Real(Node, ("MomentY" + s).c_str(), Rec.MomentY);
  }

  void Settings(pugi::xml_node Root, const TSettingsRec& Settings);
  void Geology(pugi::xml_node Root, const TProjectData& Data);
  void Plates(pugi::xml_node Root, const TProjectData& Data);
  void Loads(pugi::xml_node Root, const TProjectData& Data);
  void JetFields(pugi::xml_node Root, const TProjectData& Data);
  void AuxData(pugi::xml_node Root, const TProjectData& Data);
};

// Walks the settings table instead of naming the settings here, so a new row in the table is
// written and demanded by the reader without a change to this method.
void TWriter::Settings(pugi::xml_node Root, const TSettingsRec& Settings) {
  pugi::xml_node settings = Root.append_child("Settings");
  const auto& table = SettingsTable();
  pugi::xml_node element;
  for (size_t i = 0; i < table.size(); ++i) {
    const TSettingDesc& d = table[i];
    // A new element begins when the Element name differs from that of the row before. Rows of one
    // element must therefore stand together in the table: a split group would produce two elements
    // of the same name, which Single refuses on reading.
    if (!element || std::strcmp(element.name(), d.Element) != 0) element = settings.append_child(d.Element);
    // Value i belongs to table row i. A record with fewer values than the table has rows throws
    // std::out_of_range here instead of writing a partial file.
    const TSettingValue& v = Settings.Values.at(i);
    switch (d.Kind) {
      case skBool:
        Bool(element, d.Attribute, v.Int != 0);
        break;
      case skInt:
        Int(element, d.Attribute, v.Int);
        break;
      case skReal:
        Real(element, d.Attribute, v.Real);
        break;
    }
  }
  // This element was made by the loop above from the table rows named Fields. Without such rows
  // the handle would be empty, and pugixml ignores additions to an empty node, so the field list
  // would disappear without an error.
  pugi::xml_node fields = settings.child("Fields");
  for (const auto& f : Settings.Fields) {
    pugi::xml_node n = fields.append_child("Field");
    Int(n, "AddDigitCount", f.AddDigitCount);
    Bool(n, "IsUseMinimum", f.IsUseMinimum);
    Bool(n, "IsUseMaximum", f.IsUseMaximum);
    Real(n, "UsedMinimum", f.UsedMinimum);
    Real(n, "UsedMaximum", f.UsedMaximum);
  }
}

// Soils go out in record order and are referred to by their place in it, so this order is part of
// the data and must not be sorted.
void TWriter::Geology(pugi::xml_node Root, const TProjectData& Data) {
  pugi::xml_node soils = Root.append_child("Soils");
  for (const auto& s : Data.Soils) {
    pugi::xml_node n = soils.append_child("Soil");
    Object(n, s);
    Text(n, "IGE", s.IGE);
    Real(n, "G", s.G);
    Real(n, "GSat", s.GSat);
    Real(n, "E", s.E);
    Real(n, "N", s.N);
    Real(n, "Sr", s.Sr);
    Real(n, "W", s.W);
    Real(n, "Fi", s.Fi);
    Real(n, "DefMod", s.DefMod);
    Real(n, "Nu", s.Nu);
    Real(n, "ComprConst", s.ComprConst);
    Bool(n, "IsAquiclude", s.IsAquiclude);
    Bool(n, "IsReinforced", s.IsReinforced);
    Int(n, "ShadingIndex", s.ShadingIndex);
  }
  pugi::xml_node boreholes = Root.append_child("Boreholes");
  for (const auto& b : Data.Boreholes) {
    pugi::xml_node n = boreholes.append_child("Borehole");
    Object(n, b);
    Real(n, "X", b.X);
    Real(n, "Y", b.Y);
    Real(n, "Z", b.Z);
    for (const auto& l : b.SoilLayers) {
      pugi::xml_node c = n.append_child("SoilLayer");
      Object(c, l);
      // A position in the Soils list, not an ID; the reader takes -1 up to the number of soils
      // less one.
      Int(c, "Soil", l.Soil);
      Real(c, "L", l.L);
    }
    for (const auto& w : b.WaterLayers) {
      pugi::xml_node c = n.append_child("WaterLayer");
      Object(c, w);
      Real(c, "Z1", w.Z1);
      Real(c, "Z2", w.Z2);
      Real(c, "Ha", w.Ha);
    }
  }
}

void TWriter::Plates(pugi::xml_node Root, const TProjectData& Data) {
  pugi::xml_node plates = Root.append_child("Plates");
  for (const auto& p : Data.Plates) {
    pugi::xml_node n = plates.append_child("Plate");
    Object(n, p);
    Real(n, "Z", p.Z);
    Int(n, "PlateType", p.PlateType);
    Real(n, "DefMod", p.DefMod);
    Real(n, "Nu", p.Nu);
    Real(n, "Thickness", p.Thickness);
    Shape(n, p.Shape, false);
  }
  pugi::xml_node lines = Root.append_child("BoundaryConditions");
  for (const auto& l : Data.BCLines) {
    pugi::xml_node n = lines.append_child("Line");
    Object(n, l);
    // These four are positions as well: the plate among the plates, the polygon within the plate,
    // and two places in that polygon's own index list, not in the plate's vertex table.
    // BCLineFault reads them in the same way.
    Int(n, "PlateIndex", l.PlateIndex);
    Int(n, "PolygonIndex", l.PolygonIndex);
    Int(n, "Point1Index", l.Point1Index);
    Int(n, "Point2Index", l.Point2Index);
    // The three values are an array in the record and named attributes in the file;
    // TReader::BCLines puts them back in the same order.
    Real(n, "UZ", l.Values[0]);
    Real(n, "FiX", l.Values[1]);
    Real(n, "FiY", l.Values[2]);
  }
}

void TWriter::Loads(pugi::xml_node Root, const TProjectData& Data) {
  // The four lists below are written even when empty, since the reader demands each of them
  // exactly once.
  pugi::xml_node loads = Root.append_child("Loads");
  pugi::xml_node points = loads.append_child("PointLoads");
  for (const auto& l : Data.PointLoads) {
    pugi::xml_node n = points.append_child("PointLoad");
    Object(n, l);
    Node(n, l.Node, "");
  }
  pugi::xml_node linears = loads.append_child("LinearLoads");
  for (const auto& l : Data.LinearLoads) {
    pugi::xml_node n = linears.append_child("LinearLoad");
    Object(n, l);
    Node(n, l.Node1, "1");
    Node(n, l.Node2, "2");
  }
  pugi::xml_node areas = loads.append_child("AreaLoads");
  for (const auto& l : Data.AreaLoads) {
    pugi::xml_node n = areas.append_child("AreaLoad");
    Object(n, l);
    Real(n, "Z", l.Z);
    Real(n, "Value", l.Value);
    // The reader takes a single Polygon for an area load, so this shape must hold exactly one.
    Shape(n, l.Shape, false);
  }
  pugi::xml_node plates = loads.append_child("PlateLoads");
  for (const auto& l : Data.PlateLoads) {
    pugi::xml_node n = plates.append_child("PlateLoad");
    Object(n, l);
    // The position of the plate in the Plates list; reordering plates without changing this would
    // move the load to another plate.
    Int(n, "Plate", l.Plate);
    Real(n, "Pressure", l.Pressure);
  }
}

void TWriter::JetFields(pugi::xml_node Root, const TProjectData& Data) {
  pugi::xml_node fields = Root.append_child("JetFields");
  for (const auto& f : Data.JetFields) {
    // The kind of field is carried by the element name alone. It also decides the attributes:
    // ConfigurationType and Step belong to the regular kind, and the reader refuses them on the
    // other.
    pugi::xml_node n = fields.append_child(f.IsRegular ? "RegularJetField" : "IrregularJetField");
    Object(n, f);
    Real(n, "ZTop", f.ZTop);
    Real(n, "Length", f.Length);
    if (f.IsRegular) {
      Int(n, "ConfigurationType", f.ConfigurationType);
      Real(n, "Step", f.Step);
    }
    // There must be one entry per soil in the order of the Soils list, because the reader compares
    // the two counts and nothing else ties an entry to its soil.
    for (const auto& s : f.JetSoils) {
      pugi::xml_node c = n.append_child("JetSoil");
      Object(c, s);
      Real(c, "Diameter", s.Diameter);
      Real(c, "DefMod", s.DefMod);
      Real(c, "Weight", s.Weight);
    }
    // A regular field must bring exactly one polygon and an irregular one none: the reader allows
    // an irregular field vertices only.
    Shape(n, f.Shape, false);
  }
}

void TWriter::AuxData(pugi::xml_node Root, const TProjectData& Data) {
  pugi::xml_node sections = Root.append_child("Sections");
  // Written as it stands; the reader accepts any 32-bit number here and does not compare it with
  // the number of sections.
  Int(sections, "ActiveIndex", Data.ActiveSection);
  // A section is just its vertex table, without ID or name, and the reader refuses any attribute
  // on it.
  for (const auto& s : Data.Sections) Vertices(sections.append_child("Section"), s);
  pugi::xml_node underlays = Root.append_child("Underlays");
  for (const auto& u : Data.Underlays) {
    pugi::xml_node n = underlays.append_child("Underlay");
    Object(n, u);
    for (const auto& layer : u.Layers) {
      pugi::xml_node l = n.append_child("Layer");
      Object(l, layer);
      Vertices(l, layer.Shape);
      // Points, lines and polygons of a layer name vertices by their position in the table written
      // just before, so one vertex can serve several of them.
      Indices(l.append_child("Points"), layer.Points);
      std::string rows;
      for (const auto& line : layer.Lines) {
        appendInt(rows, line.ID);
        rows += ' ';
        appendInt(rows, line.Point1);
        rows += ' ';
        appendInt(rows, line.Point2);
        rows += '\n';
      }
      Table(l, "Lines", layer.Lines.size(), rows, layer.LineNames);
      // Table has handed the line rows to pugixml by now, so the string can be used again. Without
      // the clearing, the circles would begin with the rows of the lines and the count would not
      // match.
      rows.clear();
      for (const auto& c : layer.Circles) {
        Finite(c.X, "окружности");
        Finite(c.Y, "окружности");
        Finite(c.R, "окружности");
        appendInt(rows, c.ID);
        // A circle row has four columns, ID, X, Y and R, for example "3 10 20 1.5"; the reader
        // steps through the tokens by four.
        for (double v : {c.X, c.Y, c.R}) {
          rows += ' ';
          appendReal(rows, v);
        }
        rows += '\n';
      }
      Table(l, "Circles", layer.Circles.size(), rows, layer.CircleNames);
      for (const auto& t : layer.Texts) {
        pugi::xml_node c = l.append_child("Text");
        Object(c, t);
        Real(c, "X1", t.X1);
        Real(c, "Y1", t.Y1);
        Real(c, "X2", t.X2);
        Real(c, "Y2", t.Y2);
        Real(c, "TextHeight", t.TextHeight);
        Text(c, "Text", t.Text);
      }
      // The polygons are written here and not by Shape, which would put a second Vertices table
      // into the layer, and Single refuses a repeated one. Each polygon of a layer carries a
      // FillColor.
      for (const auto& polygon : layer.Shape.Polygons) {
        pugi::xml_node p = l.append_child("Polygon");
        Object(p, polygon);
        Bool(p, "IsAllowSelfCrossing", polygon.IsAllowSelfCrossing);
        Int(p, "FillColor", polygon.FillColor);
        Indices(p, polygon.Vertices);
      }
    }
  }
}

// pugixml hands the saved document over in successive pieces that need no terminator, so each is
// appended with its size.
struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* Data, size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
};

// The tree is complete before any text is made, so a value refused by Real or Finite leaves by an
// exception and no half-written text is returned. The reader finds sections by name, but every one
// written here must be present once, even if it is empty.
std::string TWriter::Write(const TProjectData& Data) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child(RootName);
  Int(root, "FormatVersion", ProjectFormatVersion);
  Settings(root, Data.Settings);
  Geology(root, Data);
  Plates(root, Data);
  Loads(root, Data);
  JetFields(root, Data);
  AuxData(root, Data);
  TStringWriter writer;
  // The indentation puts line breaks and spaces between elements. Reading with parse_default drops
  // text that is only whitespace, so CheckChildren does not take it for stray text.
  doc.save(writer, " ", pugi::format_indent, pugi::encoding_utf8);
  // A member of a local object is not moved on return by itself; the explicit move spares a copy
  // of the whole file text.
  return std::move(writer.Text);
}

// ---------------------------------------------------------------------------------------------------------
// Reader

std::string xmlError(pugi::xml_parse_status Status) {
  // A file cut off in the middle leaves elements unclosed, which pugixml reports as a mismatch of
  // end tags; that is why one message names both causes. Statuses without a line of their own
  // share the default text.
  switch (Status) {
    case pugi::status_no_document_element:
      return "нет ни одного элемента";
    case pugi::status_end_element_mismatch:
      return "закрывающий тег не совпадает с открывающим, или файл оборван";
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element:
      return "неверный тег";
    case pugi::status_bad_end_element:
      return "неверный закрывающий тег";
    case pugi::status_bad_attribute:
      return "неверный атрибут";
    case pugi::status_out_of_memory:
      return "не хватило памяти";
    default:
      return "ошибка разметки";
  }
}

// Declared ahead because each class mentions the other: TElem holds a reference to a TReader, and
// a method of TReader takes a TElem.
class TReader;

// One element with the attributes it must have, each exactly once, and no other.
class TElem {
 public:
  TElem(TReader& AReader, pugi::xml_node ANode, std::initializer_list<const char*> Names);

  pugi::xml_node Node() const { return FNode; }
  std::string Text(const char* Name);
  double Real(const char* Name, bool IsNaNAllowed = true);
  int64_t Int(const char* Name, int64_t Min, int64_t Max);
  bool Bool(const char* Name);
  void Object(TObjectRec& Rec) {
    Rec.ID = static_cast<int32_t>(Int("ID", IDMin, IDMax));
    Rec.Name = Text("Name");
  }
  [[noreturn]] void Fail(const char* Name, const std::string& What);

 private:
  // An attribute that is not there would read as empty text. The constructor has refused an
  // element lacking one of its Names, so a getter should be asked only for names from that list.
  const char* Value(const char* Name) { return FNode.attribute(Name).value(); }

  // Used to report faults with their place in the file; a TElem therefore must not outlive its
  // reader.
  TReader& FReader;
  pugi::xml_node FNode;
};

class TReader {
 public:
  explicit TReader(const std::string& ABuffer) : FBuffer(ABuffer) {}
  TProjectData Read();

  [[noreturn]] void Fail(pugi::xml_node Node, const std::string& What);
  // The children of Node, which must all be elements named in Allowed.
  void CheckChildren(pugi::xml_node Node, std::initializer_list<const char*> Allowed);
  // The one child of Node named Name.
  pugi::xml_node Single(pugi::xml_node Node, const char* Name);
  // Whitespace-separated tokens of Text, exactly Count * Columns of them; the count is checked against the
  // text's length before anything is allocated.
  std::vector<std::string_view> Tokens(pugi::xml_node Node, const char* Text, int64_t Count, int Columns);
  // The text of the one <Rows> child of a table; the text of an element that holds only text.
  const char* RowsText(pugi::xml_node Table);
  const char* PlainText(pugi::xml_node Node);
  // Attribute, when given, is named in the message.
  int64_t IntToken(pugi::xml_node Node, std::string_view Token, int64_t Min, int64_t Max,
                   const char* Attribute = nullptr);
  double RealToken(pugi::xml_node Node, std::string_view Token);

 private:
  std::string Where(pugi::xml_node Node);
  void Settings(pugi::xml_node Node, TSettingsRec& Settings);
  void BringRangeCountIntoRange(const std::vector<TSettingDesc>& Table, size_t First, size_t End,
                                TSettingsRec& Settings);
  void SetAsideFilledValues(TSettingsRec& Settings);
  // Notes do not stop the reading: they are joined by line breaks and Read hands them over in the
  // record for the user.
  void AddNote(const std::string& Text) { FNote += (FNote.empty() ? "" : "\n") + Text; }
  void Soils(pugi::xml_node Node, TProjectData& Data);
  void Boreholes(pugi::xml_node Node, TProjectData& Data);
  void Plates(pugi::xml_node Node, TProjectData& Data);
  void BCLines(pugi::xml_node Node, TProjectData& Data);
  void Loads(pugi::xml_node Node, TProjectData& Data);
  void JetFields(pugi::xml_node Node, TProjectData& Data);
  void Sections(pugi::xml_node Node, TProjectData& Data);
  void Underlays(pugi::xml_node Node, TProjectData& Data);
  void Vertices(pugi::xml_node Node, TShapeRec& Shape);
  std::vector<TNameRec> Names(pugi::xml_node Table, size_t Count);
  std::vector<int32_t> IndexList(pugi::xml_node Node, size_t VertexCount);
  void Polygon(pugi::xml_node Node, size_t VertexCount, bool IsFill, TPolygonRec& Polygon);
  void Node(TElem& Elem, const char* Suffix, TLoadNodeRec& Rec);
  void CheckPlateOutlines(pugi::xml_node Node, const TPlateRec& Plate, double Eps);
  template <class Rec>
  void CheckIDs(pugi::xml_node Node, const std::vector<Rec>& Items, const char* What);

  // A reference, not a copy: the text must outlive the reader and stay unchanged, since Where
  // turns the offset of a node into a line number by counting line breaks in it.
  const std::string& FBuffer;
  // Owns the nodes and their text. The node handles, the const char* results and the token views
  // used by the methods point into it, so whatever goes into the record must be copied or
  // converted.
  pugi::xml_document FDoc;
  std::string FNote;  // what was put right
};

TElem::TElem(TReader& AReader, pugi::xml_node ANode, std::initializer_list<const char*> Names)
    : FReader(AReader), FNode(ANode) {
  // Bit i stands for the i-th entry of Names, so a list may have at most 64 entries; the longest
  // one here, that of a soil, has 16.
  uint64_t seen = 0;
  for (pugi::xml_attribute a = FNode.first_attribute(); a; a = a.next_attribute()) {
    size_t index = 0;
    for (const char* name : Names) {
      if (std::strcmp(name, a.name()) == 0) break;
      ++index;
    }
    if (index == Names.size()) FReader.Fail(FNode, fmt::format("лишний атрибут {}", a.name()));
    // pugixml keeps both copies of a repeated attribute and a lookup by name finds the first, so
    // without this test the second value would be ignored silently.
    if (seen & (uint64_t(1) << index)) FReader.Fail(FNode, fmt::format("атрибут {} указан дважды", a.name()));
    seen |= uint64_t(1) << index;
  }
  // Counts through Names in the same order as the loop above, so that each bit is matched with the
  // right name. It reports the first attribute the element lacks.
  size_t index = 0;
  for (const char* name : Names) {
    if (!(seen & (uint64_t(1) << index))) FReader.Fail(FNode, fmt::format("нет атрибута {}", name));
    ++index;
  }
}

void TElem::Fail(const char* Name, const std::string& What) {
  FReader.Fail(FNode, fmt::format("атрибут {}: {}", Name, What));
}

// Any text is accepted here, an empty one included; names have no rule of their own.
std::string TElem::Text(const char* Name) { return Value(Name); }

double TElem::Real(const char* Name, bool IsNaNAllowed) {
  const char* text = Value(Name);
  double value = 0;
  if (!TextToReal(text, text + std::strlen(text), IsNaNAllowed, value))
    Fail(Name, fmt::format("«{}» не является {}числом", text, IsNaNAllowed ? "" : "конечным "));
  return value;
}

// from_chars skips no spaces and takes no plus sign, and the end pointer must reach the end of the
// text: "12a" stops after 12 and is refused. A number too long for 64 bits is reported through ec,
// before the range test.
int64_t TElem::Int(const char* Name, int64_t Min, int64_t Max) {
  const std::string_view text = Value(Name);
  int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
    Fail(Name, fmt::format("«{}» не является целым числом", text));
  if (value < Min || value > Max) Fail(Name, fmt::format("число {} вне допустимых пределов {} .. {}", value, Min, Max));
  return value;
}

bool TElem::Bool(const char* Name) {
  const char* text = Value(Name);
  if (std::strcmp(text, "true") == 0) return true;
  if (std::strcmp(text, "false") == 0) return false;
  // Fail does not return, so the function needs no value after it.
  Fail(Name, fmt::format("«{}» вместо true или false", text));
}

// Builds a path from the root down, such as RuvoltProject/Plates/Plate №2/Polygon, by climbing
// from the node and then reversing the parts. Numbers start at 1 and count only siblings of the
// same name. The climb ends at the document node, which is not an element. The siblings and the
// line breaks are counted afresh on each call, which is affordable since a message is made once
// per failed reading.
std::string TReader::Where(pugi::xml_node Node) {
  std::vector<std::string> parts;
  for (pugi::xml_node n = Node; n && n.type() == pugi::node_element; n = n.parent()) {
    size_t index = 1;
    bool isMany = false;
    for (pugi::xml_node s = n.previous_sibling(n.name()); s; s = s.previous_sibling(n.name())) ++index;
    // The first of several siblings also has index 1; only a following sibling of the same name
    // shows that it needs a number.
    if (index > 1 || n.next_sibling(n.name())) isMany = true;
    parts.push_back(isMany ? fmt::format("{} №{}", n.name(), index) : std::string(n.name()));
  }
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  const ptrdiff_t offset = Node.offset_debug();
  if (offset < 0) return path;
  const size_t line = 1 + std::count(FBuffer.begin(), FBuffer.begin() + std::min<size_t>(offset, FBuffer.size()), '\n');
  return fmt::format("строка {}, {}", line, path);
}

// The exception passes through Read to the caller, so a record that was filled in part is never
// handed out.
void TReader::Fail(pugi::xml_node Node, const std::string& What) {
  throw EProjectFile(fmt::format("{} ({})", What, Where(Node)));
}

// Checks only the kinds of children, not their number or order; Single takes care of those that
// must occur once. An empty Allowed list means that the element may have no children. XML comments
// do not get here, as parse_default leaves them out. Stray text is reported at its parent, because
// text has no name to show in the path.
void TReader::CheckChildren(pugi::xml_node Node, std::initializer_list<const char*> Allowed) {
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) Fail(Node, "лишний текст внутри элемента");
    bool isKnown = false;
    for (const char* name : Allowed) isKnown = isKnown || std::strcmp(name, c.name()) == 0;
    if (!isKnown) Fail(c, fmt::format("лишний элемент <{}>", c.name()));
  }
}

// For a repeated element the place reported is that of the second one. Lookup is by name, so the
// order of elements in the file does not matter.
pugi::xml_node TReader::Single(pugi::xml_node Node, const char* Name) {
  pugi::xml_node c = Node.child(Name);
  if (!c) Fail(Node, fmt::format("нет элемента <{}>", Name));
  if (c.next_sibling(Name)) Fail(c.next_sibling(Name), fmt::format("элемент <{}> указан дважды", Name));
  return c;
}

// Serves a token from a table row and, with Attribute given, a settings attribute. An index into
// an empty table arrives with Min 0 and Max -1, a range no number fits, so every index is refused
// without a special case.
int64_t TReader::IntToken(pugi::xml_node Node, std::string_view Token, int64_t Min, int64_t Max,
                          const char* Attribute) {
  const std::string prefix = Attribute ? fmt::format("атрибут {}: ", Attribute) : std::string();
  int64_t value = 0;
  const auto result = std::from_chars(Token.data(), Token.data() + Token.size(), value);
  if (result.ec != std::errc() || result.ptr != Token.data() + Token.size() || Token.empty())
    Fail(Node, fmt::format("{}«{}» не является целым числом", prefix, Token));
  if (value < Min || value > Max)
    Fail(Node, fmt::format("{}число {} вне допустимых пределов {} .. {}", prefix, value, Min, Max));
  return value;
}

// Table numbers may be NaN but not infinite, which matches what Finite lets through on writing.
double TReader::RealToken(pugi::xml_node Node, std::string_view Token) {
  double value = 0;
  if (!TextToReal(Token.data(), Token.data() + Token.size(), true, value))
    Fail(Node, fmt::format("«{}» не является числом", Token));
  return value;
}

// The views returned point into Text and are valid only as long as it is; the callers pass text
// owned by FDoc.
std::vector<std::string_view> TReader::Tokens(pugi::xml_node Node, const char* Text, int64_t Count, int Columns) {
  const std::string_view text(Text);
  // Count is at most 2147483647 and a row has at most 4 columns here, so the product cannot
  // overflow. The test that follows is a rough one: 10 rows of 3 need 30 tokens, at least 59
  // characters; 57 are refused at once, and the exact count below settles the rest. Without it, a
  // Count of two thousand million would reserve many gigabytes for a file of a few bytes.
  const uint64_t expected = static_cast<uint64_t>(Count) * static_cast<uint64_t>(Columns);
  // Every token takes at least one character and one separator.
  if (expected > text.size() / 2 + 1) Fail(Node, fmt::format("объявлено строк: {}, а данных меньше", Count));
  const auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::vector<std::string_view> tokens;
  tokens.reserve(static_cast<size_t>(expected));
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    // Reached when the text ends in separators, as each table does after its last row; without it
    // an empty token would be added.
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    // Tested before the token is added, so a surplus stops the reading at the first extra token
    // and the vector never grows past its reservation.
    if (tokens.size() == expected) Fail(Node, fmt::format("данных больше, чем объявлено строк ({})", Count));
    tokens.push_back(text.substr(start, i - start));
  }
  if (tokens.size() != expected) Fail(Node, fmt::format("объявлено строк: {}, а данных меньше", Count));
  return tokens;
}

// Rows is not read through a TElem, so the ban on attributes is applied here by hand.
const char* TReader::RowsText(pugi::xml_node Table) {
  pugi::xml_node rows = Single(Table, "Rows");
  if (rows.first_attribute()) Fail(rows, fmt::format("лишний атрибут {}", rows.first_attribute().name()));
  return PlainText(rows);
}

// Returns text owned by the document, or an empty string when the element has none, as an empty
// table does. Text split into two nodes, for instance by a comment in the middle, is refused;
// otherwise one half would be lost.
const char* TReader::PlainText(pugi::xml_node Node) {
  pugi::xml_node text;
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_pcdata || text) Fail(Node, "внутри элемента ожидается только текст с числами");
    text = c;
  }
  return text ? text.value() : "";
}

std::vector<TNameRec> TReader::Names(pugi::xml_node Table, size_t Count) {
  CheckChildren(Table, {"Rows", "Name"});
  std::vector<TNameRec> names;
  // Starting below the lowest index lets 0 be the first name. Requiring each index to exceed the
  // one before rules out repeats and disorder in a single pass. For an empty table the upper limit
  // is -1, so any name is refused.
  int64_t last = -1;
  for (pugi::xml_node n = Table.child("Name"); n; n = n.next_sibling("Name")) {
    TElem e(*this, n, {"Index", "Value"});
    const int64_t index = e.Int("Index", 0, static_cast<int64_t>(Count) - 1);
    if (index <= last) e.Fail("Index", "имена строк должны идти по возрастанию номеров, без повторов");
    last = index;
    names.push_back({static_cast<int32_t>(index), e.Text("Value")});
  }
  return names;
}

// Replaces the vertices and their names in Shape and leaves its polygons alone. It has to run
// before the polygons are read, because their indices are checked against the number of vertices.
void TReader::Vertices(pugi::xml_node Node, TShapeRec& Shape) {
  pugi::xml_node table = Single(Node, "Vertices");
  TElem e(*this, table, {"Count"});
  const int64_t count = e.Int("Count", 0, IntMax);
  pugi::xml_node rows = table.child("Rows");
  const auto tokens = Tokens(table, RowsText(table), count, 3);
  // Sized only after Tokens has found that many rows in the text, so a false Count cannot cause a
  // large allocation.
  Shape.Vertices.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < Shape.Vertices.size(); ++i) {
    TVertexRec& v = Shape.Vertices[i];
    // Row i occupies tokens 3i to 3i + 2: the row with i = 2 takes tokens 6, 7 and 8 as ID, X and
    // Y.
    v.ID = static_cast<int32_t>(IntToken(rows, tokens[3 * i], IDMin, IDMax));
    v.X = RealToken(rows, tokens[3 * i + 1]);
    v.Y = RealToken(rows, tokens[3 * i + 2]);
  }
  // Names also checks the children of the table, so leaving this call out would let unknown
  // elements pass, not just lose the names.
  Shape.VertexNames = Names(table, Shape.Vertices.size());
}

// Returns positions in the vertex table, each between 0 and VertexCount - 1, in file order and
// with repeats allowed.
std::vector<int32_t> TReader::IndexList(pugi::xml_node Node, size_t VertexCount) {
  TElem e(*this, Node, {"Count"});
  const int64_t count = e.Int("Count", 0, IntMax);
  const auto tokens = Tokens(Node, PlainText(Node), count, 1);
  std::vector<int32_t> result(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i)
    result[i] = static_cast<int32_t>(IntToken(Node, tokens[i], 0, static_cast<int64_t>(VertexCount) - 1));
  return result;
}

// Checks every index against the vertex table. CheckPlateOutlines and BCLineFault later use these
// numbers as subscripts without testing them again, so the range must hold from here on. How many
// vertices an outline needs is not decided here.
void TReader::Polygon(pugi::xml_node Node, size_t VertexCount, bool IsFill, TPolygonRec& Polygon) {
  std::initializer_list<const char*> names = {"ID", "Name", "IsAllowSelfCrossing", "Count", "FillColor"};
  // TElem walks the list in its constructor and does not keep it, so a temporary list is enough.
  // FillColor is either required or forbidden, never optional.
  TElem e(*this, Node, IsFill ? names : std::initializer_list<const char*>{"ID", "Name", "IsAllowSelfCrossing", "Count"});
  e.Object(Polygon);
  Polygon.IsAllowSelfCrossing = e.Bool("IsAllowSelfCrossing");
  // Read as a 64-bit number first, since the upper limit 4294967295 lies beyond an int32_t.
  if (IsFill) Polygon.FillColor = static_cast<uint32_t>(e.Int("FillColor", 0, std::numeric_limits<uint32_t>::max()));
  const int64_t count = e.Int("Count", 0, IntMax);
  const auto tokens = Tokens(Node, PlainText(Node), count, 1);
  Polygon.Vertices.resize(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i)
    Polygon.Vertices[i] =
        static_cast<int32_t>(IntToken(Node, tokens[i], 0, static_cast<int64_t>(VertexCount) - 1));
}

// Compares IDs within one list. Objects with -1 have none and may be many, so they are left out.
// Sorting a copy brings equal IDs side by side while the records keep their order: 5, -1, 3, -1, 5
// becomes 3, 5, 5 and ID 5 is reported.
template <class Rec>
void TReader::CheckIDs(pugi::xml_node Node, const std::vector<Rec>& Items, const char* What) {
  std::vector<int32_t> ids;
  ids.reserve(Items.size());
  for (const auto& item : Items)
    if (item.ID != -1) ids.push_back(item.ID);
  std::sort(ids.begin(), ids.end());
  const auto twin = std::adjacent_find(ids.begin(), ids.end());
  if (twin != ids.end()) Fail(Node, fmt::format("ID {} повторяется среди {}", *twin, What));
}

// Does by hand what TElem does elsewhere, because the attribute names come from the settings table
// at run time. The table is taken in groups of neighbouring rows with the same Element, the same
// grouping the writer uses.
void TReader::Settings(pugi::xml_node Node, TSettingsRec& Settings) {
  const auto& table = SettingsTable();
  // Each element name once; comparing with the last one collected is enough because rows of one
  // element are neighbours.
  std::vector<const char*> elements;
  for (const auto& d : table)
    if (elements.empty() || std::strcmp(elements.back(), d.Element) != 0) elements.push_back(d.Element);
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) Fail(Node, "лишний текст внутри элемента");
    if (std::none_of(elements.begin(), elements.end(), [&](const char* n) { return std::strcmp(n, c.name()) == 0; }))
      Fail(c, fmt::format("лишний элемент <{}>", c.name()));
  }
  // Sized to the table so that row k of the table and value k of the record belong together, as
  // the writer and CrossPolygonsEpsOf expect.
  Settings.Values.resize(table.size());
  size_t i = 0;
  while (i < table.size()) {
    // Rows i up to but not including end describe one element; the next group begins at end.
    size_t end = i;
    while (end < table.size() && std::strcmp(table[end].Element, table[i].Element) == 0) ++end;
    pugi::xml_node element = Single(Node, table[i].Element);
    // The attribute list of this element, from the table.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      // Looks the attribute up among the rows of this element only, so an attribute that belongs
      // to another settings element counts as unknown here.
      size_t k = i;
      while (k < end && std::strcmp(table[k].Attribute, a.name()) != 0) ++k;
      if (k == end) Fail(element, fmt::format("лишний атрибут {}", a.name()));
      for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0) Fail(element, fmt::format("атрибут {} указан дважды", a.name()));
    }
    // The loop above dealt with unknown and repeated attributes; this one goes by the table, and
    // so finds the missing ones too.
    for (size_t k = i; k < end; ++k) {
      const TSettingDesc& d = table[k];
      pugi::xml_attribute a = element.attribute(d.Attribute);
      if (!a) Fail(element, fmt::format("нет атрибута {}", d.Attribute));
      const std::string_view text = a.value();
      switch (d.Kind) {
        case skBool:
          if (text == "true")
            Settings.Values[k].Int = 1;
          else if (text == "false")
            Settings.Values[k].Int = 0;
          else
            Fail(element, fmt::format("атрибут {}: «{}» вместо true или false", d.Attribute, text));
          break;
        case skInt:
          // The table's Min and Max are the first test; a setting that FindSettingRange knows must
          // pass that narrower rule as well.
          Settings.Values[k].Int = IntToken(element, text, d.Min, d.Max, d.Attribute);
          break;
        case skReal:
          if (!TextToReal(text.data(), text.data() + text.size(), true, Settings.Values[k].Real))
            Fail(element, fmt::format("атрибут {}: «{}» не является числом", d.Attribute, text));
          break;
      }
      // Tolerances, steps and counts the calculation cannot use are refused here, not by a run that
      // never converges.
      if (const core::TSettingRange* range = core::FindSettingRange(d.Element, d.Attribute)) {
        // The range test works on double, so whole numbers and switches, which are kept in Int,
        // are converted first.
        const double value =
            d.Kind == skReal ? Settings.Values[k].Real : static_cast<double>(Settings.Values[k].Int);
        if (!core::IsInSettingRange(*range, value))
          Fail(element, fmt::format("атрибут {}: «{}» вне допустимых значений ({}: {})", d.Attribute, text,
                                    range->Caption, core::SettingRangeText(*range)));
      }
    }
    if (std::strcmp(table[i].Element, "Fields") == 0) {
      // Comes after the attributes of this element are parsed, as it changes a value already
      // stored. Fields is also the one settings element that may have children.
      BringRangeCountIntoRange(table, i, end, Settings);
      CheckChildren(element, {"Field"});
      for (pugi::xml_node f = element.child("Field"); f; f = f.next_sibling("Field")) {
        TElem e(*this, f, {"AddDigitCount", "IsUseMinimum", "IsUseMaximum", "UsedMinimum", "UsedMaximum"});
        TFieldSettingsRec rec;
        rec.AddDigitCount = static_cast<int32_t>(e.Int("AddDigitCount", IntMin, IntMax));
        rec.IsUseMinimum = e.Bool("IsUseMinimum");
        rec.IsUseMaximum = e.Bool("IsUseMaximum");
        rec.UsedMinimum = e.Real("UsedMinimum");
        rec.UsedMaximum = e.Real("UsedMaximum");
        // Fields have no ID or index, so their order in the file is all that tells them apart.
        Settings.Fields.push_back(rec);
      }
    } else {
      // An empty list: the other settings elements hold attributes only.
      CheckChildren(element, {});
    }
    i = end;
  }
}

// Earlier versions wrote colour scales of any count; the count only shapes the picture, so it is put right with
// a word to the user rather than refused.
void TReader::BringRangeCountIntoRange(const std::vector<TSettingDesc>& Table, size_t First, size_t End,
                                       TSettingsRec& Settings) {
  // Looks for the setting among the rows of the Fields element alone. If the table has no
  // RangeCount there, nothing happens.
  for (size_t k = First; k < End; ++k) {
    if (std::strcmp(Table[k].Attribute, "RangeCount") != 0) continue;
    int64_t& count = Settings.Values[k].Int;
    // A count below the lower limit becomes that limit, one above the upper limit becomes the
    // upper one, and a count between them stays and gives no note.
    const int64_t fitted = std::clamp(count, ColourRangeCountMin, ColourRangeCountMax);
    if (fitted != count)
      AddNote(fmt::format("Число интервалов цветовой шкалы {} вне допустимых значений (от {} до {}): взято {}.",
                          count, ColourRangeCountMin, ColourRangeCountMax, fitted));
    // Assigned last because count refers to the stored setting and the note must show the number
    // from the file.
    count = fitted;
  }
}

// Earlier versions let the calculation write the method's own minimum thickness and moduli bounds into the
// settings (the minimum thickness of the plate it calculated first), so their MinHc, HighE and LowE are not the
// user's: they are set aside, and the method's rules act as they did when the file was written. Values equal to
// the rules change nothing and go silently.
void TReader::SetAsideFilledValues(TSettingsRec& Settings) {
  // Setting aside means storing NaN. Each of the three values is handled by itself, and those
  // worth a word to the user are gathered and told in one note at the end.
  const auto& table = SettingsTable();
  // Finds a setting by name and returns a reference, so assignments below change the record. A
  // name that is not in the table raises an error, which guards against a renamed setting being
  // passed over in silence.
  const auto at = [&](const char* Attribute) -> TSettingValue& {
    for (size_t k = 0; k < table.size(); ++k)
      if (std::strcmp(table[k].Element, "SoilMethod") == 0 && std::strcmp(table[k].Attribute, Attribute) == 0)
        return Settings.Values.at(k);
    throw EProjectFile(fmt::format("нет настройки {}", Attribute));
  };
  // This decides only whether the user is told. With IsUseDefault on, the values are replaced just
  // the same but no note is made.
  const bool isActing = at("IsUseDefault").Int == 0;
  std::vector<std::string> setAside;
  double& minHc = at("MinHc").Real;
  if (!std::isnan(minHc)) {
    if (isActing)
      setAside.push_back(fmt::format("минимальная мощность сжимаемой толщи MinHc = {} м (берётся правило метода по "
                                     "ширине каждой плиты)",
                                     RealToText(minHc)));
    // Done after the message is composed, since minHc is the setting itself and the message quotes
    // its old value.
    minHc = std::numeric_limits<double>::quiet_NaN();
  }
  const auto modulus = [&](const char* Attribute, const char* Caption, double Mark, double Rule) {
    double& value = at(Attribute).Real;
    // When the core finds no given bound, or one equal to the method's rule, the function returns
    // and the stored value stays exactly as it was. Only a bound that differs from the rule is
    // replaced by NaN.
    const double given = core::GivenModulusBound(value, Mark);
    if (std::isnan(given) || given == Rule) return;
    if (isActing)
      setAside.push_back(fmt::format("{} {} = {} Па (берётся граница метода {} Па)", Caption, Attribute,
                                     RealToText(value), RealToText(Rule)));
    value = std::numeric_limits<double>::quiet_NaN();
  };
  modulus("HighE", "модуль деформации прочного грунта", core::cHighEDefaultMark, core::cMethodHighE);
  modulus("LowE", "модуль деформации слабого грунта", core::cLowEDefaultMark, core::cMethodLowE);
  // Empty when no value differed or when IsUseDefault is on; the user then sees no note about
  // this.
  if (setAside.empty()) return;
  std::string list;
  for (const std::string& s : setAside) list += (list.empty() ? "" : "; ") + s;
  AddNote(fmt::format("Файл записан прежней версией программы, расчёт которой сам записывал в настройки метода "
                      "послойного суммирования свои значения; они не используются: {}.",
                      list));
}

// Runs before boreholes and jet fields are read, because both are checked against the number of
// soils.
void TReader::Soils(pugi::xml_node Node, TProjectData& Data) {
  CheckChildren(Node, {"Soil"});
  // Plain stepping from child to child is enough, as CheckChildren has made sure that each of them
  // is a Soil element. The other lists below are read in the same way.
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n,
            {"ID", "Name", "IGE", "G", "GSat", "E", "N", "Sr", "W", "Fi", "DefMod", "Nu", "ComprConst", "IsAquiclude",
             "IsReinforced", "ShadingIndex"});
    CheckChildren(n, {});
    TSoilRec s;
    e.Object(s);
    s.IGE = e.Text("IGE");
    s.G = e.Real("G");
    s.GSat = e.Real("GSat");
    s.E = e.Real("E");
    s.N = e.Real("N");
    s.Sr = e.Real("Sr");
    s.W = e.Real("W");
    s.Fi = e.Real("Fi");
    s.DefMod = e.Real("DefMod");
    s.Nu = e.Real("Nu");
    s.ComprConst = e.Real("ComprConst");
    s.IsAquiclude = e.Bool("IsAquiclude");
    s.IsReinforced = e.Bool("IsReinforced");
    s.ShadingIndex = static_cast<int32_t>(e.Int("ShadingIndex", IntMin, IntMax));
    // The save writes the saturated weight the soil derives (by default); one that overflows could never be
    // written, and the project would open but never save again.
    if (std::isinf(core::SaturatedSoilWeight(s.G, s.E, s.W, s.Sr)))
      Fail(n, fmt::format("грунт {} «{}»: удельный вес в водонасыщенном состоянии, который выводится из удельного "
                          "веса G = {}, коэффициента пористости E = {} и влажности W = {}, не выражается числом",
                          s.ID, s.IGE, RealToText(s.G), RealToText(s.E), RealToText(s.W)));
    // Soils keep their file order, and soil layers refer to them by position in it; skipping or
    // sorting a soil here would shift those references.
    Data.Soils.push_back(std::move(s));
  }
  CheckIDs(Node, Data.Soils, "грунтов");
}

void TReader::Boreholes(pugi::xml_node Node, TProjectData& Data) {
  CheckChildren(Node, {"Borehole"});
  // Taken from the soils already read, so calling this method before Soils would refuse every
  // layer whose Soil is 0 or more.
  const int64_t soilCount = static_cast<int64_t>(Data.Soils.size());
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n, {"ID", "Name", "X", "Y", "Z"});
    CheckChildren(n, {"SoilLayer", "WaterLayer"});
    TBoreholeRec b;
    e.Object(b);
    b.X = e.Real("X");
    b.Y = e.Real("Y");
    b.Z = e.Real("Z");
    // Each kind of layer is collected by name, so soil and water layers may be mixed in the file;
    // within a kind their order is kept and is compared with the first borehole below.
    for (pugi::xml_node c = n.child("SoilLayer"); c; c = c.next_sibling("SoilLayer")) {
      TElem l(*this, c, {"ID", "Name", "Soil", "L"});
      CheckChildren(c, {});
      TSoilLayerFileRec rec;
      l.Object(rec);
      // With three soils the values -1, 0, 1 and 2 are accepted; with none, only -1.
      rec.Soil = static_cast<int32_t>(l.Int("Soil", -1, soilCount - 1));
      rec.L = l.Real("L");
      b.SoilLayers.push_back(std::move(rec));
    }
    for (pugi::xml_node c = n.child("WaterLayer"); c; c = c.next_sibling("WaterLayer")) {
      TElem w(*this, c, {"ID", "Name", "Z1", "Z2", "Ha"});
      CheckChildren(c, {});
      TWaterLayerRec rec;
      w.Object(rec);
      rec.Z1 = w.Real("Z1");
      rec.Z2 = w.Real("Z2");
      rec.Ha = w.Real("Ha");
      b.WaterLayers.push_back(std::move(rec));
    }
    // Layer IDs have to differ within one borehole only; two boreholes may use the same ones.
    CheckIDs(n, b.SoilLayers, "слоёв грунта скважины");
    CheckIDs(n, b.WaterLayers, "слоёв воды скважины");
    // Every borehole has the soil sequence and the water-layer count of the first one: the geology keeps them
    // in step, and a file that breaks it cannot be a project of this program.
    if (!Data.Boreholes.empty()) {
      // Comparing each borehole with the first makes them all agree with one another. The first
      // has nothing to be compared with, so it sets the pattern, and a message names the later
      // borehole even if the odd one is the first.
      const TBoreholeRec& first = Data.Boreholes.front();
      if (b.SoilLayers.size() != first.SoilLayers.size())
        Fail(n, fmt::format("у скважины {} слоёв грунта, а у первой скважины {}", b.SoilLayers.size(),
                            first.SoilLayers.size()));
      for (size_t i = 0; i < b.SoilLayers.size(); ++i)
        if (b.SoilLayers[i].Soil != first.SoilLayers[i].Soil)
          Fail(n, fmt::format("грунт слоя №{} не совпадает с грунтом того же слоя первой скважины", i + 1));
      if (b.WaterLayers.size() != first.WaterLayers.size())
        Fail(n, fmt::format("у скважины {} слоёв воды, а у первой скважины {}", b.WaterLayers.size(),
                            first.WaterLayers.size()));
    }
    Data.Boreholes.push_back(std::move(b));
  }
  CheckIDs(Node, Data.Boreholes, "скважин");
}

// Needs the settings read beforehand, for the merging tolerance, and must itself run before
// boundary conditions and loads, which refer to plates by position.
void TReader::Plates(pugi::xml_node Node, TProjectData& Data) {
  CheckChildren(Node, {"Plate"});
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n, {"ID", "Name", "Z", "PlateType", "DefMod", "Nu", "Thickness"});
    CheckChildren(n, {"Vertices", "Polygon"});
    TPlateRec p;
    e.Object(p);
    p.Z = e.Real("Z");
    // The stored number is the enumerator's value, and ptFiniteElement is the highest accepted; a
    // type added after it would need this limit raised.
    p.PlateType = static_cast<int32_t>(e.Int("PlateType", 0, core::ptFiniteElement));
    p.DefMod = e.Real("DefMod");
    p.Nu = e.Real("Nu");
    p.Thickness = e.Real("Thickness");
    // The vertices come first whatever their place in the file, since each polygon's indices are
    // checked against their number.
    Vertices(n, p.Shape);
    for (pugi::xml_node c = n.child("Polygon"); c; c = c.next_sibling("Polygon")) {
      TPolygonRec polygon;
      Polygon(c, p.Shape.Vertices.size(), false, polygon);
      p.Shape.Polygons.push_back(std::move(polygon));
    }
    CheckIDs(n, p.Shape.Polygons, "многоугольников плиты");
    // Called once all polygons of the plate are in place and before the plate joins the record, so
    // the plates in Data have passed the test. BCLineFault can then rely on outlines with at least
    // three vertices.
    CheckPlateOutlines(n, p, CrossPolygonsEpsOf(Data.Settings));
    Data.Plates.push_back(std::move(p));
  }
  CheckIDs(Node, Data.Plates, "плит");
}

// The opening rebuilds every plate from its outlines and leaves out an outline that bounds no area: such a plate
// (and its load) would vanish at the next save. It is refused here, naming the plate, while the file is intact.
void TReader::CheckPlateOutlines(pugi::xml_node Node, const TPlateRec& Plate, double Eps) {
  // The checks below run from cheap to costly, and each relies on those before it: coordinates
  // within limits, then the number and sequence of vertices, then the area, and at last the
  // overlay.
  const std::string name = fmt::format("плита {}", Plate.ID);
  if (Plate.Shape.Polygons.empty()) Fail(Node, name + ": контур не задан");
  // Vertices are numbered as the polygons' index lists number them, from 0.
  for (size_t i = 0; i < Plate.Shape.Vertices.size(); ++i) {
    // The whole vertex table is checked, including vertices that no polygon uses.
    const TVertexRec& v = Plate.Shape.Vertices[i];
    if (!core::IsInCoordinateLimit(v.X) || !core::IsInCoordinateLimit(v.Y))
      Fail(Node, fmt::format("{}: вершина №{} ({} {}) задана не числом или лежит дальше {:g} м от начала координат",
                             name, i, RealToText(v.X), RealToText(v.Y), core::cCoordinateLimit));
  }
  for (size_t k = 0; k < Plate.Shape.Polygons.size(); ++k) {
    const std::vector<int32_t>& indices = Plate.Shape.Polygons[k].Vertices;
    // Polygons are counted from 1 in these messages, unlike the vertices.
    const std::string polygon = fmt::format("{}: многоугольник {}", name, k + 1);
    if (indices.size() < 3) Fail(Node, fmt::format("{} имеет {} вершин, а нужно не меньше 3", polygon, indices.size()));
    // The remainder makes the last vertex neighbour to the first, so an outline closed by
    // repeating its start is refused as well: for 0 1 2 0, the step i = 3 compares 0 with 0. The
    // same vertex may return later in the outline, only not directly after itself.
    for (size_t i = 0; i < indices.size(); ++i)
      if (indices[i] == indices[(i + 1) % indices.size()])
        Fail(Node, fmt::format("{}: вершина №{} повторяется подряд", polygon, indices[i]));
    // An outline bounds an area unless all its vertices lie on one line (a bow-tie bounds two triangles though
    // its signed area is 0). Relative to the first vertex: the farthest vertex gives the line's direction.
    const TVertexRec& origin = Plate.Shape.Vertices[size_t(indices[0])];
    // dx and dy lead from the first vertex to the farthest one and far is the square of that
    // distance. If all vertices coincide, the three stay 0, the comparison below becomes 0 <= 0
    // and the outline is found flat.
    long double dx = 0, dy = 0, far = 0;
    for (int32_t index : indices) {
      const TVertexRec& v = Plate.Shape.Vertices[size_t(index)];
      const long double x = v.X - origin.X, y = v.Y - origin.Y;
      // Compares squared distances, which spares a root; the commas keep the three assignments
      // under the one condition.
      if (x * x + y * y > far) far = x * x + y * y, dx = x, dy = y;
    }
    bool isFlat = true;
    for (int32_t index : indices) {
      const TVertexRec& v = Plate.Shape.Vertices[size_t(index)];
      const long double x = v.X - origin.X, y = v.Y - origin.Y;
      // The cross product is the length of the direction times the vertex's distance from the
      // line, and far is that length squared, so the bound is relative to the size of the outline.
      // For (0, 0), (10, 0), (5, 1) far is 100, the bound is 1e-10 and the third vertex gives 10,
      // so it is not flat. A single vertex off the line is enough.
      isFlat = isFlat && std::fabs(dx * y - dy * x) <= 1e-12L * far;
    }
    if (isFlat)
      Fail(Node, fmt::format("{} не ограничивает площадь (все вершины на одной прямой или в одной точке)", polygon));
  }
  // The rebuild overlays the outlines and merges points equal within Eps: an outline narrower than that folds into
  // a line or a point and leaves no piece. Each is overlaid as the rebuild overlays it (a plate with an outline
  // that crosses itself against its veto is not overlaid at all) and is refused when it keeps less than half its
  // area; merging moves the sides of a sound outline by no more than Eps.
  std::vector<common::IPtr<common::IKVPolygon>> outlines;
  // One outline that breaks its own veto switches the overlay test off for the whole plate, not
  // just for itself.
  bool isOverlaid = true;
  for (const TPolygonRec& rec : Plate.Shape.Polygons) {
    const auto outline = common::Make<common::TKVPolygon>();
    // Crossing is allowed on this working copy whatever the file says; the veto from the file is
    // judged separately below, on the points.
    outline->SetIsAllowSelfCrossing(true);
    for (int32_t index : rec.Vertices) {
      const TVertexRec& v = Plate.Shape.Vertices[size_t(index)];
      outline->GetPoints()->AddNew(v.X, v.Y);
    }
    // Runs the crossing test only for outlines that forbid crossing, and no more once one of them
    // has failed.
    isOverlaid = isOverlaid && (rec.IsAllowSelfCrossing || !common::PointHelper()->IsSelfCrossingPolygon(outline->GetPoints()));
    outlines.push_back(outline);
  }
  for (size_t k = 0; k < outlines.size() && isOverlaid; ++k)
    if (!core::IsOutlineKeptByOverlay(outlines[k], Eps))
      Fail(Node, core::FoldedOutlineText(name, k + 1, RealToText(Eps)));
}

// The plates must be read before this, since each line is checked against the plate it names.
void TReader::BCLines(pugi::xml_node Node, TProjectData& Data) {
  CheckChildren(Node, {"Line"});
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n,
            {"ID", "Name", "PlateIndex", "PolygonIndex", "Point1Index", "Point2Index", "UZ", "FiX", "FiY"});
    CheckChildren(n, {});
    TBCLineRec l;
    e.Object(l);
    // A line on no plate (-1) is inactive and may keep any indices; a line on a plate names one of its sides, or
    // the opening would detach it without a word.
    l.PlateIndex = static_cast<int32_t>(e.Int("PlateIndex", IntMin, IntMax));
    l.PolygonIndex = static_cast<int32_t>(e.Int("PolygonIndex", IntMin, IntMax));
    l.Point1Index = static_cast<int32_t>(e.Int("Point1Index", IntMin, IntMax));
    l.Point2Index = static_cast<int32_t>(e.Int("Point2Index", IntMin, IntMax));
    l.Values[0] = e.Real("UZ");
    l.Values[1] = e.Real("FiX");
    l.Values[2] = e.Real("FiY");
    // The four indices were read with the full integer range so that one function decides on all
    // of them together; an empty text means that the line can stay. The line is not yet in Data,
    // only the plates and settings are used.
    if (const std::string fault = BCLineFault(Data, l); !fault.empty())
      Fail(n, fmt::format("граничное условие {}: {}", l.ID, fault));
    Data.BCLines.push_back(std::move(l));
  }
  CheckIDs(Node, Data.BCLines, "граничных условий");
}

// The mirror of TWriter::Node. The five names with this suffix must be in the attribute list of
// the TElem passed in, as for X1 to MomentY1 with the suffix "1".
void TReader::Node(TElem& Elem, const char* Suffix, TLoadNodeRec& Rec) {
  const std::string s = Suffix;
  Rec.X = Elem.Real(("X" + s).c_str());
  Rec.Y = Elem.Real(("Y" + s).c_str());
  Rec.ForceZ = Elem.Real(("ForceZ" + s).c_str());
  Rec.MomentX = Elem.Real(("MomentX" + s).c_str());
  Rec.MomentY = Elem.Real(("MomentY" + s).c_str());
}

void TReader::Loads(pugi::xml_node Node, TProjectData& Data) {
  // The four lists must all be present, even empty; they are looked up by name, so their order is
  // free.
  CheckChildren(Node, {"PointLoads", "LinearLoads", "AreaLoads", "PlateLoads"});
  pugi::xml_node points = Single(Node, "PointLoads");
  CheckChildren(points, {"PointLoad"});
  for (pugi::xml_node n = points.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n, {"ID", "Name", "X", "Y", "ForceZ", "MomentX", "MomentY"});
    CheckChildren(n, {});
    TPointLoadRec l;
    e.Object(l);
    // The parameter Node hides the method of the same name, so the call has to go through this.
    this->Node(e, "", l.Node);
    Data.PointLoads.push_back(std::move(l));
  }
  CheckIDs(points, Data.PointLoads, "сосредоточенных нагрузок");
  pugi::xml_node linears = Single(Node, "LinearLoads");
  CheckChildren(linears, {"LinearLoad"});
  for (pugi::xml_node n = linears.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n,
            {"ID", "Name", "X1", "Y1", "ForceZ1", "MomentX1", "MomentY1", "X2", "Y2", "ForceZ2", "MomentX2",
             "MomentY2"});
    CheckChildren(n, {});
    TLinearLoadRec l;
    e.Object(l);
    this->Node(e, "1", l.Node1);
    this->Node(e, "2", l.Node2);
    Data.LinearLoads.push_back(std::move(l));
  }
  CheckIDs(linears, Data.LinearLoads, "линейных нагрузок");
  pugi::xml_node areas = Single(Node, "AreaLoads");
  CheckChildren(areas, {"AreaLoad"});
  for (pugi::xml_node n = areas.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n, {"ID", "Name", "Z", "Value"});
    CheckChildren(n, {"Vertices", "Polygon"});
    TAreaLoadRec l;
    e.Object(l);
    l.Z = e.Real("Z");
    l.Value = e.Real("Value");
    Vertices(n, l.Shape);
    // An area load has exactly one outline, so its place is made first and filled directly; Single
    // refuses none or two.
    l.Shape.Polygons.resize(1);
    Polygon(Single(n, "Polygon"), l.Shape.Vertices.size(), false, l.Shape.Polygons[0]);
    Data.AreaLoads.push_back(std::move(l));
  }
  CheckIDs(areas, Data.AreaLoads, "распределённых нагрузок");
  pugi::xml_node plates = Single(Node, "PlateLoads");
  CheckChildren(plates, {"PlateLoad"});
  for (pugi::xml_node n = plates.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n, {"ID", "Name", "Plate", "Pressure"});
    CheckChildren(n, {});
    TPlateLoadRec l;
    e.Object(l);
    // A load on no plate acts on nothing, and the opening would drop it.
    if (Data.Plates.empty()) Fail(n, "атрибут Plate: в файле нет плит, а нагрузка на плиту задана");
    // Unlike a boundary condition, a plate load may not use -1: the position has to name a plate
    // that was read.
    l.Plate = static_cast<int32_t>(e.Int("Plate", 0, static_cast<int64_t>(Data.Plates.size()) - 1));
    l.Pressure = e.Real("Pressure");
    Data.PlateLoads.push_back(std::move(l));
  }
  CheckIDs(plates, Data.PlateLoads, "нагрузок на плиты");
}

void TReader::JetFields(pugi::xml_node Node, TProjectData& Data) {
  CheckChildren(Node, {"RegularJetField", "IrregularJetField"});
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    TJetFieldRec f;
    // Must be known before the TElem is made, because the kind decides which attributes and
    // children are required.
    f.IsRegular = std::strcmp(n.name(), "RegularJetField") == 0;
    TElem e(*this, n,
            f.IsRegular ? std::initializer_list<const char*>{"ID", "Name", "ZTop", "Length", "ConfigurationType", "Step"}
                        : std::initializer_list<const char*>{"ID", "Name", "ZTop", "Length"});
    if (f.IsRegular)
      CheckChildren(n, {"JetSoil", "Vertices", "Polygon"});
    else
      CheckChildren(n, {"JetSoil", "Vertices"});
    e.Object(f);
    f.ZTop = e.Real("ZTop");
    f.Length = e.Real("Length");
    if (f.IsRegular) {
      f.ConfigurationType = static_cast<int32_t>(e.Int("ConfigurationType", 0, core::ctTriangle));
      f.Step = e.Real("Step");
    }
    // Collected in file order, which is the only link between a jet soil and its soil: entry 0
    // belongs to soil 0, whatever the IDs say.
    for (pugi::xml_node c = n.child("JetSoil"); c; c = c.next_sibling("JetSoil")) {
      TElem s(*this, c, {"ID", "Name", "Diameter", "DefMod", "Weight"});
      CheckChildren(c, {});
      TJetSoilRec rec;
      s.Object(rec);
      rec.Diameter = s.Real("Diameter");
      rec.DefMod = s.Real("DefMod");
      rec.Weight = s.Real("Weight");
      f.JetSoils.push_back(std::move(rec));
    }
    // One jet soil per soil of the soil table, in its order.
    if (f.JetSoils.size() != Data.Soils.size())
      Fail(n, fmt::format("у поля {} грунтов струйной цементации, а грунтов в таблице {}", f.JetSoils.size(),
                          Data.Soils.size()));
    CheckIDs(n, f.JetSoils, "грунтов поля");
    // For an irregular field the vertices are the whole shape; only a regular one has an outline
    // to read after them.
    Vertices(n, f.Shape);
    if (f.IsRegular) {
      f.Shape.Polygons.resize(1);
      Polygon(Single(n, "Polygon"), f.Shape.Vertices.size(), false, f.Shape.Polygons[0]);
    }
    Data.JetFields.push_back(std::move(f));
  }
  // Regular and irregular fields share one list, so an ID may not occur in both kinds.
  CheckIDs(Node, Data.JetFields, "полей струйной цементации");
}

void TReader::Sections(pugi::xml_node Node, TProjectData& Data) {
  TElem e(*this, Node, {"ActiveIndex"});
  CheckChildren(Node, {"Section"});
  Data.ActiveSection = static_cast<int32_t>(e.Int("ActiveIndex", IntMin, IntMax));
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    // With no names allowed, the constructor refuses any attribute. Sections have no IDs either,
    // so there is no check for repeats.
    TElem s(*this, n, {});
    CheckChildren(n, {"Vertices"});
    TShapeRec section;
    Vertices(n, section);
    Data.Sections.push_back(std::move(section));
  }
}

// Reads nothing from the other sections: the indices of a layer refer to the layer's own vertices,
// so this method could run at any point of Read.
void TReader::Underlays(pugi::xml_node Node, TProjectData& Data) {
  CheckChildren(Node, {"Underlay"});
  for (pugi::xml_node n = Node.first_child(); n; n = n.next_sibling()) {
    TElem e(*this, n, {"ID", "Name"});
    CheckChildren(n, {"Layer"});
    TUnderlayRec u;
    e.Object(u);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      TElem le(*this, c, {"ID", "Name"});
      CheckChildren(c, {"Vertices", "Points", "Lines", "Circles", "Text", "Polygon"});
      TAuxLayerRec layer;
      le.Object(layer);
      Vertices(c, layer.Shape);
      // The limit for the indices of points, lines and polygons alike, so the vertex table has to
      // be read first.
      const size_t vertexCount = layer.Shape.Vertices.size();
      layer.Points = IndexList(Single(c, "Points"), vertexCount);

      pugi::xml_node lines = Single(c, "Lines");
      // The temporary TElem lives to the end of this statement, long enough to check the
      // attributes and give the count.
      const int64_t lineCount = TElem(*this, lines, {"Count"}).Int("Count", 0, IntMax);
      const auto lineTokens = Tokens(lines, RowsText(lines), lineCount, 3);
      pugi::xml_node lineRows = lines.child("Rows");
      // As with the vertices, memory is taken only after Tokens has found three tokens for each
      // declared line.
      layer.Lines.resize(static_cast<size_t>(lineCount));
      for (size_t i = 0; i < layer.Lines.size(); ++i) {
        layer.Lines[i].ID = static_cast<int32_t>(IntToken(lineRows, lineTokens[3 * i], IDMin, IDMax));
        layer.Lines[i].Point1 =
            static_cast<int32_t>(IntToken(lineRows, lineTokens[3 * i + 1], 0, static_cast<int64_t>(vertexCount) - 1));
        layer.Lines[i].Point2 =
            static_cast<int32_t>(IntToken(lineRows, lineTokens[3 * i + 2], 0, static_cast<int64_t>(vertexCount) - 1));
      }
      layer.LineNames = Names(lines, layer.Lines.size());

      pugi::xml_node circles = Single(c, "Circles");
      const int64_t circleCount = TElem(*this, circles, {"Count"}).Int("Count", 0, IntMax);
      // Four columns here against three for vertices and lines; the factor 4 in the loop must stay
      // equal to this argument.
      const auto circleTokens = Tokens(circles, RowsText(circles), circleCount, 4);
      pugi::xml_node circleRows = circles.child("Rows");
      layer.Circles.resize(static_cast<size_t>(circleCount));
      for (size_t i = 0; i < layer.Circles.size(); ++i) {
        layer.Circles[i].ID = static_cast<int32_t>(IntToken(circleRows, circleTokens[4 * i], IDMin, IDMax));
        layer.Circles[i].X = RealToken(circleRows, circleTokens[4 * i + 1]);
        layer.Circles[i].Y = RealToken(circleRows, circleTokens[4 * i + 2]);
        layer.Circles[i].R = RealToken(circleRows, circleTokens[4 * i + 3]);
      }
      layer.CircleNames = Names(circles, layer.Circles.size());

      for (pugi::xml_node t = c.child("Text"); t; t = t.next_sibling("Text")) {
        TElem te(*this, t, {"ID", "Name", "X1", "Y1", "X2", "Y2", "TextHeight", "Text"});
        CheckChildren(t, {});
        TTextRec text;
        te.Object(text);
        text.X1 = te.Real("X1");
        text.Y1 = te.Real("Y1");
        text.X2 = te.Real("X2");
        text.Y2 = te.Real("Y2");
        text.TextHeight = te.Real("TextHeight");
        text.Text = te.Text("Text");
        layer.Texts.push_back(std::move(text));
      }
      for (pugi::xml_node p = c.child("Polygon"); p; p = p.next_sibling("Polygon")) {
        TPolygonRec polygon;
        // Layer polygons are the ones that must carry a FillColor, which the flag true asks for.
        Polygon(p, vertexCount, true, polygon);
        layer.Shape.Polygons.push_back(std::move(polygon));
      }
      // IDs are compared within one kind of one layer: a line and a circle may both have ID 1, and
      // so may lines of two layers.
      CheckIDs(lines, layer.Lines, "отрезков слоя");
      CheckIDs(circles, layer.Circles, "окружностей слоя");
      CheckIDs(c, layer.Texts, "текстов слоя");
      CheckIDs(c, layer.Shape.Polygons, "многоугольников слоя");
      u.Layers.push_back(std::move(layer));
    }
    CheckIDs(n, u.Layers, "слоёв подложки");
    Data.Underlays.push_back(std::move(u));
  }
  CheckIDs(Node, Data.Underlays, "подложек");
}

TProjectData TReader::Read() {
  // A cheap upper estimate made before parsing, so that a small file cannot grow into a huge tree.
  // Each element needs at least one "<" and each attribute one "=". End tags and signs inside
  // values count too, so an element with its end tag counts as two and the limits are reached
  // somewhat early, never late.
  size_t elements = 0, attributes = 0;
  for (char c : FBuffer) {
    elements += c == '<';
    attributes += c == '=';
  }
  if (elements > MaxElementCount || attributes > MaxAttributeCount)
    throw EProjectFile(fmt::format("в файле слишком много элементов (допускается не более {} элементов и {} атрибутов)",
                                   MaxElementCount, MaxAttributeCount));
  // load_buffer works on its own copy, which leaves FBuffer intact for counting lines. The
  // encoding is stated because ReadProjectXml has already converted the text, whatever the
  // declaration in the file says.
  const pugi::xml_parse_result parsed =
      FDoc.load_buffer(FBuffer.data(), FBuffer.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    // The offset is held between 0 and the buffer's size, so the count of line breaks never runs
    // past the text.
    const size_t offset = std::min<size_t>(static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0)), FBuffer.size());
    const size_t line = 1 + std::count(FBuffer.begin(), FBuffer.begin() + offset, '\n');
    throw EProjectFile(fmt::format("файл не является документом XML: {} (строка {})", xmlError(parsed.status), line));
  }
  pugi::xml_node root = FDoc.document_element();
  if (!root || std::strcmp(root.name(), RootName) != 0)
    throw EProjectFile(fmt::format("это не файл проекта: корневой элемент <{}> вместо <{}>", root.name(), RootName));
  // The reader takes a second root element (XML allows one), and a project glued to another file would open as
  // its first half.
  for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element || n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
      Fail(n.type() == pugi::node_element ? n : root,
           n.type() == pugi::node_element
               ? fmt::format("после корневого элемента <{}> идёт ещё один элемент <{}>", RootName, n.name())
               : fmt::format("после корневого элемента <{}> идёт текст", RootName));
  // The version is examined before the lists of attributes and children, so a file of a newer
  // format gets the message about its version and not a complaint about an element this reader
  // does not know.
  pugi::xml_attribute version = root.attribute("FormatVersion");
  if (!version) Fail(root, "нет атрибута FormatVersion");
  const int64_t v = IntToken(root, version.value(), 1, IntMax);
  if (v > ProjectFormatVersion)
    throw EProjectFile(fmt::format(
        "файл записан более новой версией программы (версия формата {}, эта версия читает не выше {})", v,
        ProjectFormatVersion));
  // Made only for the check in its constructor: the root may have no attribute besides
  // FormatVersion.
  TElem(*this, root, {"FormatVersion"});
  CheckChildren(root, {"Settings", "Soils", "Boreholes", "Plates", "BoundaryConditions", "Loads", "JetFields",
                       "Sections", "Underlays"});
  TProjectData data;
  // The order of these calls matters, while the order in the file does not. Plates take their
  // tolerance from Settings, Boreholes and JetFields count the Soils, and BCLines and Loads look
  // into Plates. Single stops the reading at the first section that is missing or repeated.
  Settings(Single(root, "Settings"), data.Settings);
  // Applies only to files older than the format in which these values are the user's own; in later
  // files they are kept. It needs the settings already read.
  if (v < TypedSoilValuesFormatVersion) SetAsideFilledValues(data.Settings);
  Soils(Single(root, "Soils"), data);
  Boreholes(Single(root, "Boreholes"), data);
  Plates(Single(root, "Plates"), data);
  BCLines(Single(root, "BoundaryConditions"), data);
  Loads(Single(root, "Loads"), data);
  JetFields(Single(root, "JetFields"), data);
  Sections(Single(root, "Sections"), data);
  Underlays(Single(root, "Underlays"), data);
  // Stays empty when nothing had to be changed; BringRangeCountIntoRange and SetAsideFilledValues
  // are what can fill it.
  data.Note = FNote;
  return data;
}

}  // namespace

// Gives numbers in messages the same spelling as in the file, so the user can search for them
// there.
std::string RealToText(double Value) {
  std::string text;
  appendReal(text, Value);
  return text;
}

// Works on a range, not on terminated text, so it also suits tokens cut from a table row. On a
// refusal Value keeps what it held, with one exception: for the text NaN it is set to NaN even
// where NaN is not allowed and the answer is false.
bool TextToReal(const char* First, const char* Last, bool IsNaNAllowed, double& Value) {
  if (std::string_view(First, Last - First) == "NaN") {
    Value = std::numeric_limits<double>::quiet_NaN();
    return IsNaNAllowed;
  }
  // from_chars also takes "inf" and "nan", which this format never writes.
  if (First == Last || !(std::isdigit(static_cast<unsigned char>(*First)) || *First == '-' || *First == '.'))
    return false;
  // The first character was checked above, so "+1" and " 1" are already refused, while ".5" and
  // "1e5" go on. What is left is caught here: "1.5x" ends before Last, "1e999" is out of range,
  // and "-inf" parses but is not finite.
  double value = 0;
  const auto result = std::from_chars(First, Last, value);
  if (result.ec != std::errc() || result.ptr != Last || !std::isfinite(value)) return false;
  Value = value;
  return true;
}

std::string WriteProjectXml(const TProjectData& Data) { return TWriter().Write(Data); }

// Changes the caller's Buffer, which holds the converted text afterwards; line numbers in messages
// refer to that text. The temporary reader and its document end with this statement, and the
// record returned holds its own copies.
TProjectData ReadProjectXml(std::string& Buffer) {
  BringXmlTextToUtf8(Buffer);
  return TReader(Buffer).Read();
}

// Gives the tolerance as the plate rebuild takes it, passed through PlateBuildingEps, so that the
// reader's checks judge by the same value and not by the raw setting.
double CrossPolygonsEpsOf(const TSettingsRec& Settings) {
  const auto& table = SettingsTable();
  // Bounded by both sizes, so a record whose values are not filled in yet gives 0 and no access
  // beyond the end.
  for (size_t i = 0; i < table.size() && i < Settings.Values.size(); ++i)
    if (std::strcmp(table[i].Element, "Calc") == 0 && std::strcmp(table[i].Attribute, "CrossPolygonsEps") == 0)
      return core::PlateBuildingEps(Settings.Values[i].Real);
  return 0;
}

// Answers an empty text for a line that may stay, otherwise the reason for the user. The tests go
// from the outside in, plate, polygon, then points, since each one makes the next subscript valid.
std::string BCLineFault(const TProjectData& Data, const TBCLineRec& Line) {
  // A line on no plate is accepted whatever its other indices are.
  if (Line.PlateIndex == -1) return {};
  // Count is cast before 1 is taken off, so an empty list shows the upper limit -1 and not a huge
  // unsigned number.
  const auto outOfRange = [](const char* Attribute, int64_t Value, int64_t Min, size_t Count) {
    return fmt::format("атрибут {}: число {} вне допустимых пределов {} .. {}", Attribute, Value, Min,
                       static_cast<int64_t>(Count) - 1);
  };
  if (Line.PlateIndex < 0 || size_t(Line.PlateIndex) >= Data.Plates.size())
    return outOfRange("PlateIndex", Line.PlateIndex, -1, Data.Plates.size());
  const TShapeRec& shape = Data.Plates[size_t(Line.PlateIndex)].Shape;
  if (Line.PolygonIndex < 0 || size_t(Line.PolygonIndex) >= shape.Polygons.size())
    return outOfRange("PolygonIndex", Line.PolygonIndex, 0, shape.Polygons.size());
  // Point1Index and Point2Index are places in this list, and its entries are places in the vertex
  // table: in the list 4, 7, 9 the point index 1 means vertex 7.
  const std::vector<int32_t>& vertices = shape.Polygons[size_t(Line.PolygonIndex)].Vertices;
  const size_t n = vertices.size();
  if (Line.Point1Index < 0 || size_t(Line.Point1Index) >= n) return outOfRange("Point1Index", Line.Point1Index, 0, n);
  if (Line.Point2Index < 0 || size_t(Line.Point2Index) >= n) return outOfRange("Point2Index", Line.Point2Index, 0, n);
  const std::string side = fmt::format("вершины {} и {} многоугольника {} плиты {}", Line.Point1Index,
                                       Line.Point2Index, Line.PolygonIndex, Line.PlateIndex);
  // The points may be given in either direction and the side that closes the outline counts too:
  // with n = 4, points 3 and 0 are neighbours because (3 + 1) % 4 is 0, while 0 and 2 are not.
  const size_t i = size_t(Line.Point1Index), j = size_t(Line.Point2Index);
  if (i == j || (j != (i + 1) % n && i != (j + 1) % n))
    return fmt::format("атрибуты Point1Index и Point2Index: {} не соседние, это не сторона многоугольника", side);
  // The rebuild merges points equal within the tolerance along both axes; a side whose ends merge is gone.
  const double eps = CrossPolygonsEpsOf(Data.Settings);
  // The second step of the lookup, from the place in the polygon to the vertex itself; the entries
  // are used unchecked, as TReader::Polygon has verified them for a file being read.
  const TVertexRec &a = shape.Vertices[size_t(vertices[i])], &b = shape.Vertices[size_t(vertices[j])];
  if (common::TFloatHelper::SameValue(a.X, b.X, eps) && common::TFloatHelper::SameValue(a.Y, b.Y, eps))
    return fmt::format("сторона, которую образуют {}, не длиннее допуска совмещения точек CrossPolygonsEps = {} м",
                       side, RealToText(eps));
  return {};
}

}  // namespace outside
