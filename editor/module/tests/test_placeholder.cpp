/*
 * Holds one test that passes unconditionally, so a successful build is what it proves.
 */
#include <gtest/gtest.h>
#include "Unit_PlateEditor.h"
TEST(Placeholder, Builds) { SUCCEED(); }
