// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hex digits: the fingerprint by which the tests and the
// benchmarks compare the results text of calculations run with different thread counts.
#pragma once

#include <string>
#include <string_view>

namespace bench {

std::string Sha256Hex(std::string_view Bytes);

}  // namespace bench
