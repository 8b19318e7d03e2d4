// Compiled into every benchmark program: the context printed before the figures names the machine's core count,
// so that figures from different machines are told apart.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

namespace {

const bool ContextAdded = [] {
  benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
  return true;
}();

}  // namespace
