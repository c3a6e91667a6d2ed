#pragma once
// Where the tests find their files: the shared fixtures beside the source tree and the tests' own
// data. The paths are compiled into one source file only, so that every other test source
// compiles the same in any clone and the compiler cache can share it.

const char* ZkFixturesDir();
const char* ZkTestDataDir();

#define ZK_FIXTURES_DIR ZkFixturesDir()
#define ZK_TEST_DATA_DIR ZkTestDataDir()
