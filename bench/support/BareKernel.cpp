/*
 * Times a fixed AVX2 loop and divides the elapsed time by the requested number of terms. The
 * arrays are filled inside the timed span, a cost spread over at least a million terms.
 */
#include "BareKernel.h"

#include <immintrin.h>

#include <algorithm>
#include <chrono>

namespace bench {

namespace {

__attribute__((target("avx2"))) double bareLoop(int64_t Terms) {
  constexpr int32_t n = 4096;
  alignas(32) static double num[n], r2[n];
  for (int32_t i = 0; i < n; ++i) {
    num[i] = 1.0 + i * 1e-3;
    r2[i] = 2.0 + i * 1e-2;
  }
  __m256d acc = _mm256_setzero_pd();
  // The count moves in fours, so the loop may run up to three terms past Terms.
  for (int64_t done = 0; done < Terms;)
    for (int32_t i = 0; i < n && done < Terms; i += 4, done += 4) {
      const __m256d r = _mm256_load_pd(r2 + i);
      acc = _mm256_add_pd(acc, _mm256_div_pd(_mm256_load_pd(num + i), _mm256_mul_pd(_mm256_mul_pd(r, r), _mm256_sqrt_pd(r))));
    }
  alignas(32) double out[4];
  _mm256_store_pd(out, acc);
  return out[0] + out[1] + out[2] + out[3];
}

}  // namespace

double BareNsPerTerm(int64_t Terms) {
  Terms = std::max<int64_t>(Terms, 1000000);
  const auto start = std::chrono::steady_clock::now();
  // The volatile store makes the sum observable, so the compiler can't drop the timed loop.
  volatile double sink = bareLoop(Terms);
  (void)sink;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e9 / double(Terms);
}

}  // namespace bench
