// The data object: header, tables, entity readers and their mended cases, switches.
#include <gtest/gtest.h>

#include <cmath>

#include "Core.Classes.h"
#include "DXFTestHelpers.h"

namespace dxf {
namespace {

using testing::entitiesDrawing;
using testing::openText;
using testing::TPairList;

// Reads small drawings, built in memory from pairs of group code and value, and checks the data
// object that comes out. A refused drawing is recorded as a failure with the reader's own error
// text, but the helper still returns the data, so the calling test goes on. The inner geometry
// holds the entities as listed, INSERTs included, while the plain geometry has insertions replaced
// by moved copies of the block's entities. The test of the switches makes its own readers instead,
// because it changes the settings before it opens the drawing.
IPtr<IDXFData> dataOf(const std::string& Text) {
  bool ok = false;
  auto reader = openText(Text, &ok);
  EXPECT_TRUE(ok) << reader->GetLastErrorText();
  return reader->GetData();
}

TEST(DXFData, HeaderVariables) {
  auto data = dataOf(testing::drawingText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
                                           {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}, {9, "$A"}, {9, "$B"},
                                           {70, "1"}, {0, "ENDSEC"}}));
  const auto header = data->GetHeader();
  ASSERT_EQ(header->GetVarCount(), 3);  // $A is followed directly by $B and is not kept
  EXPECT_EQ(header->GetCodePage(), "ANSI_1251");
  // Names are compared with case: the variable is stored as $ACADVER, so the lower-case name finds
  // nothing and gives a null pointer.
  EXPECT_FALSE(header->GetVarByName("$acadver"));
  EXPECT_FALSE(header->GetVarByName("$A"));
  EXPECT_EQ(header->GetVarByName("$B")->GetKeyByGroupCode(70)->AsInteger(), 1);
  // Indices count from 0 in file order, over the kept variables only.
  EXPECT_EQ(header->GetVarIndexByName("$DWGCODEPAGE"), 1);
  // The 9 pair that names a variable is not one of its keys, so key 0 of $ACADVER is the pair with
  // code 1.
  EXPECT_EQ(header->GetVar(0)->GetKey(0)->GetValue(), "AC1009");

  auto empty = dataOf(entitiesDrawing({}));
  // A drawing without header variables still gives a header object; it has no variables and an
  // empty code page, so callers need no null check here.
  EXPECT_EQ(empty->GetHeader()->GetVarCount(), 0);
  EXPECT_EQ(empty->GetHeader()->GetCodePage(), "");
}

// Four LAYER entries, each showing another state: complete, switched off by a negative colour,
// without a name, and with a name only. The style has no pair 40, which would hold its height.
const TPairList layerTable = {{0, "TABLE"}, {2, "LAYER"},
                              {0, "LAYER"}, {2, "Стены"}, {70, "0"}, {62, "3"},
                              {0, "LAYER"}, {2, "Off"}, {70, "0"}, {62, "-7"},
                              {0, "LAYER"}, {70, "0"}, {62, "1"},  // no name: skipped
                              {0, "LAYER"}, {2, "Bare"},           // no 62, no 70
                              {0, "ENDTAB"},
                              {0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "Standard"}, {70, "0"}, {3, "txt"},
                              {0, "ENDTAB"}};

TEST(DXFData, LayersAndStyles) {
  auto data = dataOf(entitiesDrawing({{0, "POINT"}, {8, "Off"}, {10, "0"}, {20, "0"}, {30, "0"}}, {}, layerTable));
  const auto layers = data->GetLayerList();
  // The nameless entry takes no place in the list, so Bare comes third, at index 2.
  ASSERT_EQ(layers->GetCount(), 3);
  EXPECT_EQ(layers->GetItem(0)->GetName(), "Стены");
  EXPECT_EQ(layers->GetItem(1)->GetColorNumber(), -7);
  // A negative colour number means that the layer is off. The number keeps its sign, so code that
  // needs the colour itself has to take the absolute value.
  EXPECT_FALSE(layers->GetItem(1)->GetIsVisible());
  // Without its pairs a layer gets colour 7 and flags 0, and so counts as visible by the sign
  // rule.
  EXPECT_EQ(layers->GetItem(2)->GetColorNumber(), 7);
  EXPECT_EQ(layers->GetItem(2)->GetFlags(), 0);
  const auto style = data->GetStyleList()->GetItem(0);
  // A height that is not given reads as NaN, not 0, so a caller can tell the two apart. A
  // comparison with == would not find it.
  EXPECT_TRUE(std::isnan(style->GetTextHeight()));
  EXPECT_EQ(style->GetPrimaryFontName(), "txt");
  // Compares addresses: the point holds the very layer object of the list, found by the name in
  // its pair 8, not a copy.
  EXPECT_EQ(data->GetGeometry()->GetPointList()->GetItem(0)->GetLayer().get(), layers->GetItem(1).get());
}

// Sections and tables are told by their own pairs: a block named ENTITIES does not make BLOCKS the
// entities section.
TEST(DXFData, SectionsAreFoundByTheirOwnPairs) {
  auto data = dataOf(entitiesDrawing({{0, "POINT"}, {8, "0"}, {10, "5"}, {20, "0"}, {30, "0"}},
                                     {{0, "BLOCK"}, {2, "ENTITIES"}, {10, "0"}, {20, "0"}, {30, "0"},
                                      {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"},
                                      {31, "0"}, {0, "ENDBLK"}}));
  // Taking the block's name for the section name would turn these counts round: no point, and the
  // block's line instead.
  EXPECT_EQ(data->GetInnerGeometry()->GetPointList()->GetCount(), 1);
  EXPECT_EQ(data->GetInnerGeometry()->GetLineList()->GetCount(), 0);
  EXPECT_EQ(data->GetBlockList()->GetItem(0)->GetName(), "ENTITIES");
}

// A TEXT gets a second point one unit from the first in the direction of its angle, and the
// vertical alignment in pair 73 moves both points.
TEST(DXFData, TextPlacement) {
  auto data = dataOf(entitiesDrawing({
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"}, {50, "0"}, {73, "3"}, {1, "a"},
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {50, "90"}, {1, "b"},
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {1, "\\U+0421\\U+0432"},
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},  // no text: skipped
  }));
  const auto texts = data->GetInnerGeometry()->GetTextList();
  // The fourth TEXT has a place but no pair 1 and is left out, while the others need neither a
  // height nor an angle to be kept.
  ASSERT_EQ(texts->GetCount(), 3);
  const auto a = texts->GetItem(0);
  // Alignment 3 puts the given point at the top of the text, so the line moves down by the full
  // height: 0 - 2 = -2. The second point moves with it, from (1, 0) to (1, -2).
  EXPECT_DOUBLE_EQ(a->GetY1(), -2);
  EXPECT_DOUBLE_EQ(a->GetX2(), 1);
  EXPECT_DOUBLE_EQ(a->GetY2(), -2);
  EXPECT_EQ(a->GetTextHeight(), 2);
  // The cosine of 90 degrees in floating point is a tiny number rather than 0, hence the
  // tolerance.
  EXPECT_NEAR(texts->GetItem(1)->GetX2(), 0, 1e-15);
  EXPECT_DOUBLE_EQ(texts->GetItem(1)->GetY2(), 1);
  // Each \U+ with four hex digits becomes one character, and the result is stored as UTF-8.
  EXPECT_EQ(texts->GetItem(2)->GetText(), "Св");
}

TEST(DXFData, MTextStrings) {
  // Extra holds the pairs that differ from case to case. Height is the expected height after the
  // codes in the text have been applied, which need not be the value of pair 40.
  struct TCase {
    TPairList Extra;
    const char* Text;
    double Height;
  };
  // A height code ending in x multiplies the height from pair 40, one without x replaces it:
  // \H2.5x; on 2 gives 5, \H1.5; gives 1.5 even with no pair 40. Braces and font codes vanish, a
  // stacked 1^2 becomes 1/2, and an escaped brace or backslash stays as a character. The pieces in
  // the 3 pairs are joined with pair 1 before the codes are read, since a brace opened in one
  // piece is closed in another.
  const TCase cases[] = {
      {{{1, "{\\fArial|b0;Pile \\H2.5x;A}"}, {40, "2"}}, "Pile A", 5},
      {{{1, "A\\PB\\H2;C"}, {40, "2"}}, "A\nBC", 2},
      {{{1, "A\\PB"}, {40, "2"}}, "A\nB", 2},
      {{{1, "\\LUnder\\l \\S1^2; \\\\ \\{x\\}\\~y"}, {40, "2"}}, "Under 1/2 \\ {x} y", 2},
      {{{1, "\\H2.5x"}, {40, "2"}}, "\\H2.5x", 2},  // a code without its end stays as text
      {{{3, "{\\H3;"}, {3, "Big "}, {1, "end}"}}, "Big end", 3},
      {{{1, "\\U+041F\\H1.5;x"}}, "Пx", 1.5},
      {{{1, "\\Habc;x"}, {40, "2"}}, "x", 2},  // the code's key is Habc: no height code
  };
  for (const auto& c : cases) {
    // The common pairs carry no height, so the cases without a 40 take theirs from the code in the
    // text alone.
    TPairList pairs = {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}};
    pairs.insert(pairs.end(), c.Extra.begin(), c.Extra.end());
    auto text = dataOf(entitiesDrawing(pairs))->GetInnerGeometry()->GetMTextList()->GetItem(0);
    EXPECT_EQ(text->GetText(), c.Text);
    EXPECT_DOUBLE_EQ(text->GetEntityTextHeight(), c.Height) << c.Text;
  }
  // Attachment 5 moves down by half the height; no pair 41: one unit along the direction.
  auto text = dataOf(entitiesDrawing({{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "4"},
                                      {71, "5"}, {1, "x"}}))
                  ->GetInnerGeometry()->GetMTextList()->GetItem(0);
  // Half of the height 4 is 2, so the line moves from Y 0 to -2, and both ends move together.
  EXPECT_DOUBLE_EQ(text->GetY1(), -2);
  EXPECT_DOUBLE_EQ(text->GetX2(), 1);
  EXPECT_DOUBLE_EQ(text->GetY2(), -2);
}

// \P took the text after it up to the next ';' with it, and without a ';' stayed in the text.
TEST(DXFData, MTextParagraphBreakKeepsTheNextLine) {
  auto text = dataOf(entitiesDrawing({{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"},
                                      {1, "Первая строка\\PВторая строка\\PТретья; строка"}}))
                  ->GetInnerGeometry()->GetMTextList()->GetItem(0);
  // The semicolon in the third line is plain text. It must neither end a code nor disappear, and
  // each \P has to give exactly one line feed.
  EXPECT_EQ(text->GetText(), "Первая строка\nВторая строка\nТретья; строка");
}

// Drawings made in two dimensions leave the Z pairs out; such entities were dropped.
TEST(DXFData, LinesCirclesAndPointsWithoutZPairsAreRead) {
  // The second LINE has a pair 30 whose value is not a number, and no pair 31. It tells a Z that
  // is left out, read as 0, from one that is there but unreadable.
  auto geometry = dataOf(entitiesDrawing({{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"},
                                          {0, "CIRCLE"}, {8, "0"}, {10, "5"}, {20, "6"}, {40, "7"},
                                          {0, "POINT"}, {8, "0"}, {10, "8"}, {20, "9"},
                                          {0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {1, "t"},
                                          {0, "MTEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {1, "m"},
                                          {0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "x"}, {11, "3"}, {21, "4"}}))
                      ->GetInnerGeometry();
  // Both lines are kept: a bad Z value does not drop the entity any more than an absent one does.
  ASSERT_EQ(geometry->GetLineList()->GetCount(), 2);
  const auto line = geometry->GetLineList()->GetItem(0);
  EXPECT_EQ(line->GetX1(), 1);
  EXPECT_EQ(line->GetY2(), 4);
  EXPECT_EQ(line->GetZ1(), 0);
  EXPECT_EQ(line->GetZ2(), 0);
  EXPECT_TRUE(std::isnan(geometry->GetLineList()->GetItem(1)->GetZ1()));  // a Z that is there but not a number
  ASSERT_EQ(geometry->GetCircleList()->GetCount(), 1);
  EXPECT_EQ(geometry->GetCircleList()->GetItem(0)->GetR(), 7);
  EXPECT_EQ(geometry->GetCircleList()->GetItem(0)->GetZ(), 0);
  ASSERT_EQ(geometry->GetPointList()->GetCount(), 1);
  EXPECT_EQ(geometry->GetPointList()->GetItem(0)->GetY(), 9);
  EXPECT_EQ(geometry->GetTextList()->GetCount(), 1);
  EXPECT_EQ(geometry->GetMTextList()->GetCount(), 1);
}

// Two kinds of bad input are told apart here. An entity that lacks a pair it needs is left out of
// its list, while one whose pair is there but unreadable stays and carries NaN, so users of the
// lists must be ready for NaN coordinates.
TEST(DXFData, PolylinesAndMissingPairs) {
  auto data = dataOf(entitiesDrawing({
      {0, "LWPOLYLINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}, {10, "5"},  // 3 X, 2 Y: skipped
      {0, "LWPOLYLINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"},
      {0, "POLYLINE"}, {8, "P"}, {0, "VERTEX"}, {10, "1"}, {20, "1"}, {30, "1"}, {0, "VERTEX"}, {10, "2"},
      {20, "2"}, {0, "VERTEX"}, {10, "3"}, {20, "3"}, {30, "3"}, {0, "SEQEND"},
      {0, "POINT"}, {10, "1"}, {20, "1"}, {30, "1"},                     // no layer: skipped
      {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"},  // no 21: skipped
      {0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},         // no radius: skipped
      {0, "CIRCLE"}, {8, "0"}, {10, "x"}, {20, "0"}, {30, "0"}, {40, "1"},  // bad X: kept as NaN
  }));
  const auto g = data->GetInnerGeometry();
  // Three X values against two Y values leave a vertex without its partner, and the whole polyline
  // is left out rather than shortened to the two full vertices.
  ASSERT_EQ(g->GetLWPolylineList()->GetCount(), 1);
  EXPECT_EQ(g->GetLWPolylineList()->GetItem(0)->GetPointList()->GetItem(1)->GetY(), 4);
  const auto vertices = g->GetPolylineList()->GetItem(0)->GetPointList();
  // The second VERTEX has no pair 30. It stays in its place with Z 0, since dropping it would join
  // its neighbours directly and change the shape.
  ASSERT_EQ(vertices->GetCount(), 3);
  EXPECT_EQ(vertices->GetItem(1)->GetZ(), 0);
  // The layer comes from the POLYLINE entity; its vertices have no pair 8 and are read all the
  // same.
  EXPECT_EQ(g->GetPolylineList()->GetItem(0)->GetLayerName(), "P");
  EXPECT_EQ(g->GetPointList()->GetCount(), 0);
  EXPECT_EQ(g->GetLineList()->GetCount(), 0);
  // Only the circle with the unreadable X is left; the one without a radius is gone.
  ASSERT_EQ(g->GetCircleList()->GetCount(), 1);
  EXPECT_TRUE(std::isnan(g->GetCircleList()->GetItem(0)->GetX()));
}

// Entities read from one layer share what they hold about it; a change to one entity must stay with that one.
TEST(DXFData, AChangeToOneEntityLeavesTheOthersOfItsLayerAlone) {
  // One layer with one line written three times: twice in the drawing and once in block B, which
  // is inserted twice. That gives five line objects that name the same layer.
  const TPairList tables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "A"}, {70, "0"}, {62, "3"}, {0, "ENDTAB"}};
  const TPairList line = {{0, "LINE"}, {8, "A"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}};
  TPairList entities = line;
  entities.insert(entities.end(), line.begin(), line.end());
  // The two insertions differ only in X, so the copies can be told apart by their coordinates.
  entities.insert(entities.end(), {{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "100"}, {20, "0"},
                                   {0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "200"}, {20, "0"}});
  TPairList blocks = {{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}};
  blocks.insert(blocks.end(), line.begin(), line.end());
  blocks.push_back({0, "ENDBLK"});
  auto data = dataOf(entitiesDrawing(entities, blocks, tables));
  const auto lines = data->GetGeometry()->GetLineList();
  ASSERT_EQ(lines->GetCount(), 4);  // the drawing's two, then the two copies of the block's
  const auto layer = data->GetLayerList()->GetItem(0);
  const auto first = lines->GetItem(0), second = lines->GetItem(1), copy1 = lines->GetItem(2),
             copy2 = lines->GetItem(3);
  const auto original = data->GetBlockList()->GetItem(0)->GetLineList()->GetItem(0);
  // All five hold the same layer object and, with no extrusion pairs in the file, an extrusion
  // with Z 1. This is the state that the changes below must leave alone in the lines not touched.
  for (const auto& l : {first, second, copy1, copy2, original}) {
    EXPECT_EQ(l->GetLayerName(), "A");
    EXPECT_TRUE(common::SameObject(l->GetLayer(), layer));
    ASSERT_TRUE(l->GetExtrusion());
    EXPECT_EQ(l->GetExtrusion()->GetZ(), 1);
  }
  // The line starts at X 1 in the block and the second insertion adds 200.
  EXPECT_EQ(copy2->GetX1(), 201);
  // Copies made by insertion do not share the extrusion object of the block's own entity.
  EXPECT_FALSE(common::SameObject(copy1->GetExtrusion(), original->GetExtrusion()));

  first->SetLayerName("B");
  first->SetIsEntityVisible(false);
  first->SetLayer(nullptr);
  // Puts a new vector in place of the old one. The checks below look at the other lines, which
  // have to keep their own value with Z 1.
  first->SetExtrusion(common::Make<TDXFVector>(0, 0, -1));
  copy1->SetLayerName("C");
  // Null is an accepted extrusion and reads back as null, not as the default vector.
  copy1->SetExtrusion(nullptr);
  EXPECT_EQ(first->GetLayerName(), "B");
  EXPECT_FALSE(first->GetIsEntityVisible());
  EXPECT_FALSE(first->GetLayer());
  EXPECT_EQ(first->GetExtrusion()->GetZ(), -1);
  EXPECT_EQ(copy1->GetLayerName(), "C");
  EXPECT_FALSE(copy1->GetExtrusion());
  // copy2 comes from the same block line as copy1, and original is that line itself, so a change
  // that leaked through shared data would show in one of them.
  for (const auto& l : {second, copy2, original}) {
    EXPECT_EQ(l->GetLayerName(), "A");
    EXPECT_TRUE(l->GetIsVisible());
    EXPECT_TRUE(common::SameObject(l->GetLayer(), layer));
    ASSERT_TRUE(l->GetExtrusion());
    EXPECT_EQ(l->GetExtrusion()->GetZ(), 1);
  }
  // Assign takes the source's values; a later change to either stays with it.
  second->Assign(first);
  EXPECT_EQ(second->GetLayerName(), "B");
  second->SetLayerName("D");
  // Renaming second after Assign must not reach back to first, whose name it took.
  EXPECT_EQ(first->GetLayerName(), "B");
}

TEST(DXFData, SolidCornersAndColours) {
  const TPairList tables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "L3"}, {70, "0"}, {62, "3"},
                            {0, "ENDTAB"}};
  // Makes a SOLID with three corners and no colour of its own. Extra pairs go at the end, so a
  // case can add a colour or the fourth corner.
  auto solid = [](const char* Layer, std::initializer_list<std::pair<int, std::string>> Extra) {
    TPairList p = {{0, "SOLID"}, {8, Layer}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                   {31, "0"}, {12, "0"}, {22, "1"}, {32, "0"}};
    p.insert(p.end(), Extra.begin(), Extra.end());
    return p;
  };
  TPairList entities;
  for (const auto& s : {solid("L3", {}), solid("L3", {{62, "256"}}), solid("L3", {{62, "1"}}),
                        solid("Unknown", {}), solid("L3", {{13, "1"}, {23, "1"}, {33, "1"}})})
    entities.insert(entities.end(), s.begin(), s.end());
  entities.insert(entities.end(), {{0, "SOLID"}, {8, "L3"}, {10, "0"}, {20, "0"}, {30, "0"}});  // no corner 2: dropped
  // Own has a colour in its pair 62 and ByLayer has none. Both hold the same solid, so any
  // difference in the result comes from the block.
  TPairList blocks = {{0, "BLOCK"}, {2, "Own"}, {62, "5"}, {10, "0"}, {20, "0"}, {30, "0"}};
  const auto inBlock = solid("L3", {});
  blocks.insert(blocks.end(), inBlock.begin(), inBlock.end());
  blocks.insert(blocks.end(), {{0, "ENDBLK"}, {0, "BLOCK"}, {2, "ByLayer"}, {10, "0"}, {20, "0"}, {30, "0"}});
  blocks.insert(blocks.end(), inBlock.begin(), inBlock.end());
  blocks.push_back({0, "ENDBLK"});

  auto data = dataOf(entitiesDrawing(entities, blocks, tables));
  const auto solids = data->GetInnerGeometry()->GetSolidList();
  ASSERT_EQ(solids->GetCount(), 5);
  // In order: no colour takes the layer's 3, 256 stands for the layer's colour and also gives 3,
  // an own colour 1 wins over the layer, an unknown layer leaves 0, and the last solid again takes
  // the 3 of its layer.
  const int32_t expected[] = {3, 3, 1, 0, 3};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(solids->GetItem(i)->GetColorNumber(), expected[i]) << i;
  // Without corner 4 the solid is a triangle: its fourth corner is the third, as a vector of its own.
  const auto first = solids->GetItem(0);
  // The addresses must differ although the values agree, so that moving one corner later does not
  // move the other.
  EXPECT_NE(first->GetPoint4().get(), first->GetPoint3().get());
  EXPECT_EQ(first->GetPoint4()->GetY(), 1);
  EXPECT_EQ(solids->GetItem(4)->GetPoint4()->GetZ(), 1);
  // For a solid without a colour of its own the block's 5 goes before the layer's 3. The next
  // check shows the layer's colour coming back when the block has none.
  EXPECT_EQ(data->GetBlockList()->GetItem(0)->GetSolidList()->GetItem(0)->GetColorNumber(), 5);
  EXPECT_EQ(data->GetBlockList()->GetItem(1)->GetSolidList()->GetItem(0)->GetColorNumber(), 3);
}

TEST(DXFData, SwitchesLeaveTheirListsEmpty) {
  // Holds one entity of each kind, so a switch shows as a count falling from 1 to 0. The INSERT
  // has neither a layer nor a place and is still read.
  const TPairList entities = {
      {0, "POINT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
      {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"},
      {0, "LWPOLYLINE"}, {8, "0"}, {10, "0"}, {20, "0"},
      {0, "POLYLINE"}, {8, "0"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}, {0, "SEQEND"},
      {0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"},
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {1, "t"},
      {0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {1, "m"},
      {0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {12, "0"},
      {22, "1"}, {32, "0"},
      {0, "INSERT"}, {2, "B"}};
  const TPairList blocks = {{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {0, "POINT"}, {8, "0"},
                            {10, "9"}, {20, "9"}, {30, "0"}, {0, "ENDBLK"}};
  const TPairList tables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {0, "ENDTAB"},
                            {0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "S"}, {0, "ENDTAB"}};
  const std::string text = entitiesDrawing(entities, blocks, tables);
  using TSetter = void (IDXFReaderSettings::*)(bool);
  // Off points to the setter to be called with false. It is null in the last case, which keeps the
  // settings as they come and shows that everything is read by default.
  struct TCase {
    const char* Name;
    TSetter Off;
  };
  const TCase cases[] = {
      {"layers", &IDXFReaderSettings::SetIsReadLayers},   {"styles", &IDXFReaderSettings::SetIsReadStyles},
      {"blocks", &IDXFReaderSettings::SetIsReadBlocks},   {"points", &IDXFReaderSettings::SetIsReadPoints},
      {"lines", &IDXFReaderSettings::SetIsReadLines},     {"lwpolylines", &IDXFReaderSettings::SetIsReadLWPolylines},
      {"polylines", &IDXFReaderSettings::SetIsReadPolylines}, {"circles", &IDXFReaderSettings::SetIsReadCircles},
      {"texts", &IDXFReaderSettings::SetIsReadTexts},     {"mtexts", &IDXFReaderSettings::SetIsReadMTexts},
      {"solids", &IDXFReaderSettings::SetIsReadSolids},   {"inserts", &IDXFReaderSettings::SetIsReadInserts},
      {"nothing", nullptr}};
  for (const auto& c : cases) {
    // A new reader for each case, so that a switch turned off before does not carry over. The
    // setter has to run before OpenBytes for the reading to see it.
    auto reader = common::Make<TDXFReader>();
    if (c.Off) (reader->GetSettings().get()->*c.Off)(false);
    ASSERT_TRUE(reader->OpenBytes(text)) << c.Name;
    const auto data = reader->GetData();
    const auto g = data->GetGeometry();
    const std::string n = c.Name;
    EXPECT_EQ(data->GetLayerList()->GetCount(), n == "layers" ? 0 : 1) << n;
    EXPECT_EQ(data->GetStyleList()->GetCount(), n == "styles" ? 0 : 1) << n;
    EXPECT_EQ(data->GetBlockList()->GetCount(), n == "blocks" ? 0 : 1) << n;
    // The block's point arrives through the insertion unless blocks, inserts or points are off.
    const int32_t points = (n == "points") ? 0 : (n == "blocks" || n == "inserts") ? 1 : 2;
    // With everything on there are two points: the drawing's own at 0 and the block's at 9.
    // Without blocks or insertions only the first is left.
    EXPECT_EQ(g->GetPointList()->GetCount(), points) << n;
    EXPECT_EQ(g->GetLineList()->GetCount(), n == "lines" ? 0 : 1) << n;
    EXPECT_EQ(g->GetLWPolylineList()->GetCount(), n == "lwpolylines" ? 0 : 1) << n;
    EXPECT_EQ(g->GetPolylineList()->GetCount(), n == "polylines" ? 0 : 1) << n;
    EXPECT_EQ(g->GetCircleList()->GetCount(), n == "circles" ? 0 : 1) << n;
    EXPECT_EQ(g->GetTextList()->GetCount(), n == "texts" ? 0 : 1) << n;
    EXPECT_EQ(g->GetMTextList()->GetCount(), n == "mtexts" ? 0 : 1) << n;
    EXPECT_EQ(g->GetSolidList()->GetCount(), n == "solids" ? 0 : 1) << n;
    // The INSERT stays in the inner geometry even when blocks are off and it has nothing to
    // insert.
    EXPECT_EQ(data->GetInnerGeometry()->GetInsertList()->GetCount(), n == "inserts" ? 0 : 1) << n;
    // The plain geometry lists no insertions in any case, as it holds their results instead.
    EXPECT_EQ(g->GetInsertList()->GetCount(), 0) << n;
    if (points > 0) {
      // With the layers off the point is still read but has no layer object, so code that follows
      // GetLayer has to allow for null.
      EXPECT_EQ(bool(g->GetPointList()->GetItem(0)->GetLayer()), n != "layers") << n;
    }
  }
}

}  // namespace
}  // namespace dxf
