/*
 * A single test that does nothing but succeed, beside one include.
 */
#include <gtest/gtest.h>
#include "Unit_VisioSupplier.h"
TEST(Placeholder, Builds) { SUCCEED(); }
