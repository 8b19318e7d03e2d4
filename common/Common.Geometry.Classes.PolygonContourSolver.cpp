#include "Common.Geometry.Classes.PolygonContourSolver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// Twice the signed area of a vertex list (positive counter-clockwise, Y up), on coordinates relative to the
// first vertex so that site coordinates keep their precision; NaN coordinates give NaN.
double signedArea(const std::vector<IPtr<IKVPoint>>& Vertices) {
  if (Vertices.size() < 3) return 0;
  const double x0 = Vertices[0]->GetX(), y0 = Vertices[0]->GetY();
  double sum = 0;
  for (size_t i = 1; i + 1 < Vertices.size(); ++i)
    sum += (Vertices[i]->GetX() - x0) * (Vertices[i + 1]->GetY() - y0) -
           (Vertices[i + 1]->GetX() - x0) * (Vertices[i]->GetY() - y0);
  return sum;
}

// The next line at a node where more than one unused line meets (parts of the outline touching at one
// point): the line met first when the incoming line is turned about the node towards the inside of its
// polygon, so that the contour keeps to the part it came along and stays simple. Interior tells on which
// side of the incoming line, walked from From to At, its polygon lies: +1 left, -1 right, 0 unknown. The
// result is Candidates.size() when the turn cannot be measured (unknown side, a side of zero length).
size_t smallestTurn(const std::vector<size_t>& Candidates, const std::vector<int32_t>& Group,
                    const std::vector<TLineRec>& Lines, const std::vector<IPtr<IKVPoint>>& Nodes, int32_t From,
                    int32_t At, int Interior) {
  if (Interior == 0) return Candidates.size();
  const double x = Nodes[size_t(At)]->GetX(), y = Nodes[size_t(At)]->GetY();
  const double backX = Nodes[size_t(From)]->GetX() - x, backY = Nodes[size_t(From)]->GetY() - y;
  if (!(backX != 0 || backY != 0)) return Candidates.size();
  size_t best = Candidates.size();
  double bestTurn = 0;
  for (size_t c = 0; c < Candidates.size(); ++c) {
    const TLineRec& line = Lines[size_t(Group[Candidates[c]])];
    const int32_t other = line.Point1Index == At ? line.Point2Index : line.Point1Index;
    const double dx = Nodes[size_t(other)]->GetX() - x, dy = Nodes[size_t(other)]->GetY() - y;
    if (!(dx != 0 || dy != 0)) return Candidates.size();
    // Counter-clockwise angle from the way back to the candidate, in (0, 2π]; clockwise when the inside is on
    // the left of the walk.
    double turn = std::atan2(backX * dy - backY * dx, backX * dx + backY * dy);
    if (Interior > 0) turn = -turn;
    if (!(turn > 0)) turn += 2 * std::numbers::pi;
    if (!std::isfinite(turn)) return Candidates.size();
    if (best == Candidates.size() || turn < bestTurn) {
      best = c;
      bestTurn = turn;
    }
  }
  return best;
}

// The contours of one group: each starts at the first line not yet walked, (B, A), leaves B by another
// line and ends when it reaches A. Lines left over after a contour closed (polygons that touch at a single
// vertex) start the next contour. LineInterior gives for each line the side of its polygon's inside,
// looking from its first point to its second: +1 left, -1 right, 0 unknown.
void addContoursOfGroup(const std::vector<int32_t>& Group, const std::vector<TLineRec>& Lines,
                        const std::vector<int>& LineInterior, const std::vector<IPtr<IKVPoint>>& Nodes,
                        const IPtr<IKVPolygonList>& Result) {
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
    // The line walked last and the node it came from: the first line counts as walked from A to B.
    size_t incoming = firstUnused;
    int32_t from = a;
    used[firstUnused] = true;
    ++steps;
    contour->GetPoints()->Add(Nodes[size_t(current)]);
    std::vector<size_t> candidates;
    do {
      if (steps >= Group.size())
        throw ECEInvalidValue("TPolygonContourSolver.GetContourByLineGroup: non-closed Lines");
      candidates.clear();
      for (size_t k : atNode[current])
        if (!used[k]) candidates.push_back(k);
      if (candidates.empty())
        throw ECEInvalidValue(
            "TPolygonContourSolver.GetContourByLineGroup->GetLineIndexWithPoinIndex: Lines, PointIndex");
      size_t next = candidates[0];
      if (candidates.size() > 1) {
        // Walked along its direction (from its first point) the line keeps its polygon's side, else the other.
        const TLineRec& in = Lines[size_t(Group[incoming])];
        const int side = LineInterior[size_t(Group[incoming])] * (in.Point1Index == from ? 1 : -1);
        const size_t chosen = smallestTurn(candidates, Group, Lines, Nodes, from, current, side);
        if (chosen < candidates.size()) next = candidates[chosen];
      }
      used[next] = true;
      ++steps;
      const TLineRec& line = Lines[size_t(Group[next])];
      incoming = next;
      from = current;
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
  std::vector<int> interior;  // per line: its polygon's inside lies left (+1) or right (-1) of it, 0 unknown
  for (int32_t p = 0; p < Polygons->GetCount(); ++p) {
    const std::vector<IPtr<IKVPoint>> vertices = Polygons->GetItem(p)->GetPoints()->ToArray();
    const size_t n = vertices.size();
    const double area = signedArea(vertices);
    for (size_t i = 0; i < n; ++i) {
      const int32_t a = node(vertices[i]);
      const int32_t b = node(vertices[(i + 1) % n]);
      lines.push_back(TLineRec::Make(a, b));
      interior.push_back(area > 0 ? 1 : area < 0 ? -1 : 0);
    }
  }

  // Sides given more than once (common sides of two polygons) go with all their equals. A side from a
  // vertex object to itself (the same point twice in a row) bounds nothing and goes too.
  std::unordered_map<uint64_t, int32_t> occurrences;
  for (const TLineRec& line : lines) ++occurrences[lineKey(line)];
  std::vector<TLineRec> remaining;
  std::vector<int> remainingInterior;
  for (size_t l = 0; l < lines.size(); ++l)
    if (occurrences[lineKey(lines[l])] == 1 && lines[l].Point1Index != lines[l].Point2Index) {
      remaining.push_back(lines[l]);
      remainingInterior.push_back(interior[l]);
    }

  for (const std::vector<int32_t>& group : GetLineGroups(remaining, int32_t(nodes.size())))
    addContoursOfGroup(group, remaining, remainingInterior, nodes, result);
  return result;
}

}  // namespace common
