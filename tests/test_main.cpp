// The test program: GoogleTest's flags, and --update-golden, which alone runs
// only the golden replays unless a --gtest_filter says otherwise.
#include "test_main.h"

#include <gtest/gtest.h>

#include <string_view>

bool UpdatingGoldens = false;

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--update-golden") {
      UpdatingGoldens = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argv[kept] = nullptr;
  argc = kept;
  ::testing::InitGoogleTest(&argc, argv);
  if (UpdatingGoldens && GTEST_FLAG_GET(filter) == "*") GTEST_FLAG_SET(filter, "*GoldenReplays.*");
  return RUN_ALL_TESTS();
}
