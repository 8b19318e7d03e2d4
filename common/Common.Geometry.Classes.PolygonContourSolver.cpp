#include "Common.Geometry.Classes.PolygonContourSolver.h"

#include <algorithm>
#include <unordered_map>

#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// The contours of one group: each starts at the first line not yet walked, (B, A), leaves B by another
// line and ends when it reaches A. Lines left over after a contour closed (polygons that touch at a single
// vertex) start the next contour.
void addContoursOfGroup(const std::vector<int32_t>& Group, const std::vector<TLineRec>& Lines,
                        const std::vector<IPtr<IKVPoint>>& Nodes, const IPtr<IKVPolygonList>& Result) {
  IPtr<IKVPolygon> contour = Make<TKVPolygon>();
  if (Group.size() <= 1) {
    Result->Add(contour);
    return;
  }
  // The group positions of the lines at each node, ascending.
  std::unordered_map<int32_t, std::vector<size_t>> atNode;
  for (size_t k = 0; k < Group.size(); ++k) {
    const TLineRec& line = Lines[size_t(Group[k])];
    atNode[line.Point1Index].push_back(k);
    if (line.Point2Index != line.Point1Index) atNode[line.Point2Index].push_back(k);
  }
  std::vector<bool> used(Group.size(), false);
  size_t steps = 0, firstUnused = 0;
  while (true) {
    while (firstUnused < Group.size() && used[firstUnused]) ++firstUnused;
    if (firstUnused == Group.size()) break;
    if (contour->GetPoints()->GetCount() > 0) contour = Make<TKVPolygon>();
    const TLineRec& first = Lines[size_t(Group[firstUnused])];
    const int32_t a = first.Point2Index;
    int32_t current = first.Point1Index;
    used[firstUnused] = true;
    ++steps;
    contour->GetPoints()->Add(Nodes[size_t(current)]);
    do {
      if (steps >= Group.size())
        throw ECEInvalidValue("TPolygonContourSolver.GetContourByLineGroup: non-closed Lines");
      size_t next = Group.size();
      for (size_t k : atNode[current])
        if (!used[k]) {
          next = k;
          break;
        }
      if (next == Group.size())
        throw ECEInvalidValue(
            "TPolygonContourSolver.GetContourByLineGroup->GetLineIndexWithPoinIndex: Lines, PointIndex");
      used[next] = true;
      ++steps;
      const TLineRec& line = Lines[size_t(Group[next])];
      current = line.Point1Index == current ? line.Point2Index : line.Point1Index;
      contour->GetPoints()->Add(Nodes[size_t(current)]);
    } while (current != a);
    Result->Add(contour);
  }
}

}  // namespace

std::vector<std::vector<int32_t>> TPolygonContourSolver::GetLineGroups(const std::vector<TLineRec>& Lines,
                                                                        int32_t NodeCount) {
  // Lines that share a node are neighbours; a neighbour list lists those at the lower node first.
  std::vector<std::vector<int32_t>> linesAtNode(size_t(std::max(NodeCount, 0)));
  for (size_t l = 0; l < Lines.size(); ++l) {
    linesAtNode[size_t(Lines[l].Point1Index)].push_back(int32_t(l));
    if (Lines[l].Point2Index != Lines[l].Point1Index) linesAtNode[size_t(Lines[l].Point2Index)].push_back(int32_t(l));
  }
  std::vector<std::vector<int32_t>> neighbors(Lines.size());
  for (const std::vector<int32_t>& at : linesAtNode)
    for (int32_t l1 : at)
      for (int32_t l2 : at)
        if (l1 != l2) {
          std::vector<int32_t>& list = neighbors[size_t(l1)];
          if (std::find(list.begin(), list.end(), l2) == list.end()) list.push_back(l2);
        }

  // Depth-first walk with a visited mark: each line joins its group when first reached, in the order in
  // which an enumeration of all simple paths from the seed would first reach it.
  std::vector<std::vector<int32_t>> groups;
  std::vector<bool> visited(Lines.size(), false);
  std::vector<std::pair<int32_t, size_t>> stack;
  for (size_t seed = 0; seed < Lines.size(); ++seed) {
    if (visited[seed]) continue;
    std::vector<int32_t> group{int32_t(seed)};
    visited[seed] = true;
    stack.assign(1, {int32_t(seed), 0});
    while (!stack.empty()) {
      auto& [line, next] = stack.back();
      const std::vector<int32_t>& list = neighbors[size_t(line)];
      while (next < list.size() && visited[size_t(list[next])]) ++next;
      if (next == list.size()) {
        stack.pop_back();
        continue;
      }
      const int32_t reached = list[next++];
      visited[size_t(reached)] = true;
      group.push_back(reached);
      stack.push_back({reached, 0});
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

IPtr<IKVPolygonList> TPolygonContourSolver::Solve(const IPtr<IKVPolygonList>& Polygons) {
  IPtr<IKVPolygonList> result = Make<TKVPolygonList>();
  if (!Polygons || Polygons->GetCount() == 0) return result;
  if (Polygons->GetCount() == 1 && Polygons->GetItem(0)->GetPoints()->GetCount() <= 2) {
    result->Add(Polygons->GetItem(0)->Clone(nullptr, true));
    return result;
  }

  // Nodes (distinct vertex objects in order of first appearance) and one line per side.
  std::vector<IPtr<IKVPoint>> nodes;
  std::unordered_map<IInterface*, int32_t> nodeOf;
  auto node = [&](const IPtr<IKVPoint>& Point) {
    auto [it, added] = nodeOf.emplace(Identity(Point), int32_t(nodes.size()));
    if (added) nodes.push_back(Point);
    return it->second;
  };
  std::vector<TLineRec> lines;
  for (int32_t p = 0; p < Polygons->GetCount(); ++p) {
    const std::vector<IPtr<IKVPoint>> vertices = Polygons->GetItem(p)->GetPoints()->ToArray();
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
      const int32_t a = node(vertices[i]);
      const int32_t b = node(vertices[(i + 1) % n]);
      lines.push_back(TLineRec::Make(a, b));
    }
  }

  // Sides given more than once (common sides of two polygons) go with all their equals. A side from a
  // vertex object to itself (the same point twice in a row) bounds nothing and goes too.
  std::unordered_map<uint64_t, int32_t> occurrences;
  for (const TLineRec& line : lines) ++occurrences[lineKey(line)];
  std::vector<TLineRec> remaining;
  for (const TLineRec& line : lines)
    if (occurrences[lineKey(line)] == 1 && line.Point1Index != line.Point2Index) remaining.push_back(line);

  for (const std::vector<int32_t>& group : GetLineGroups(remaining, int32_t(nodes.size())))
    addContoursOfGroup(group, remaining, nodes, result);
  return result;
}

}  // namespace common
