// Synthetic projects for the calculation benchmarks and the tests that need a project of realistic size: a
// 60 × 40 m raft at level -3.0 on eight boreholes of eight layers, with a plate load, column grid, walls and
// an area load beside the raft, meshed at one of three side sizes. Built through the core's public interfaces,
// as a user would enter it.
#pragma once

#include <cstdint>

#include "RuvoltCore.Lib.Extended.h"

namespace bench {

using common::IPtr;

// About 10^3, 10^4 and 10^5 mesh nodes on the raft.
enum class TSyntheticSize { B1k, B10k, B100k };

// FE, RIGID, FLEX: the raft's plate type (finite element, rigid, flexible). P200: a finite-element raft on a
// jet field of 20 × 10 columns (0.8 m, 12 m) taken as piles. JETCF: the same field taken as a conditional
// foundation.
enum class TSyntheticVariant { FE, RIGID, FLEX, P200, JETCF };

// The raft's outline and level, and the field's columns.
constexpr double SyntheticRaftWidth = 60, SyntheticRaftDepth = 40, SyntheticRaftZ = -3.0;
constexpr int32_t SyntheticPileColumns = 20, SyntheticPileRows = 10;
constexpr double SyntheticPileDiameter = 0.8, SyntheticPileLength = 12;
// The field's grid of columns, spread over the raft less 1.5 m at each side (20 × 10 unless asked otherwise).
struct TSyntheticPileGrid {
  int32_t Columns = SyntheticPileColumns, Rows = SyntheticPileRows;
};

// The mesh side size of a size class (m).
double SyntheticSideSize(TSyntheticSize Size);
const char* SyntheticSizeName(TSyntheticSize Size);
const char* SyntheticVariantName(TSyntheticVariant Variant);

// A new project made by the core (the same classes the module exports). P200 takes single piles unless
// PileCount says otherwise.
IPtr<core::IRuvoltProjectExt> MakeSyntheticProject(TSyntheticSize Size, TSyntheticVariant Variant,
                                                   core::TPileCountType PileCount = core::pctSingle,
                                                   TSyntheticPileGrid Grid = {});

// Fills an empty project (of any maker) with the synthetic model and settings.
void BuildSyntheticProject(const IPtr<core::IRuvoltProject>& Project, TSyntheticSize Size,
                           TSyntheticVariant Variant, core::TPileCountType PileCount = core::pctSingle,
                           TSyntheticPileGrid Grid = {});

// What the geometry and meshing stages made of a project.
struct TPreprocessCounts {
  int32_t AreaCount = 0;
  int64_t NodeCount = 0;     // nodes of all areas' meshes
  int64_t TriangleCount = 0;
};

// Runs the geometry and the meshing stage on the project's own results, as the calculation does before it
// solves; raises what the stages raise, and ECEInvalidValue when a stage reports False.
TPreprocessCounts RunPreprocess(const IPtr<core::IRuvoltProject>& Project);

// What the stress reads after the preprocessing, filled the way the later stages will until they run here:
// a virtual borehole per node (with jet layers for JETCF), the raft's contact pressures as a plate solver writes
// them (Scale multiplies them, so that a later iteration can differ), its excavation as the initial load, and the
// neighbour's 30 kPa on the areas outside the raft.
void FillSyntheticStressInputs(const IPtr<core::IRuvoltProject>& Project, double Scale = 1.0);

}  // namespace bench
