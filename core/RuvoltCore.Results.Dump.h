// A canonical text of a calculation's results: every value the results hold (areas with their mesh, soil nodes
// and settlement tables, compressible depths, loads under the plates, every stored iteration's arrays, result
// plates, plate summaries and the display fields of every iteration), each number written as the 16 hex digits
// of its bits. Two calculations agree bit for bit exactly when their texts are equal, so tests and the
// command-line tools compare runs (two runs, different thread counts) with one string comparison.
//
// Format: one record per line, "<path> <name> <values>", paths such as "area 3 iter 1 node 17"; integers in
// decimal, doubles as bits ("7ff8000000000000" is the quiet NaN). The order is the results' own order, so the
// text depends on nothing but the values.
#pragma once

#include <string>

#include "RuvoltCore.Lib.h"

namespace core {

// The canonical text of Results; an empty results root (or nil) gives a short text of its counts. Reading the
// display fields makes their values, as the result views do.
std::string DumpResults(const common::IPtr<IResults>& Results);

// The first line where two dumps differ, with its number ("line 12: <a> | <b>"); empty when they are equal.
std::string FirstDumpDifference(const std::string& A, const std::string& B);

}  // namespace core
