/*
 * Returns path macros that must be defined when this source compiles.
 */
#include "support/TestPaths.h"

const char* ZkFixturesDir() {
    return ZK_FIXTURES_DIR_PATH;
}

const char* ZkTestDataDir() {
    return ZK_TEST_DATA_DIR_PATH;
}
