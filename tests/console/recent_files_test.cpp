// The recent-file list without any window: its length and the keys after an opening.
#include "console/recent_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(RecentFiles, NumFilesLimits) {
  const struct {
    int numFiles, count;
  } cases[] = {{-3, 5}, {0, 5}, {3, 5}, {4, 5}, {5, 5}, {12, 12}, {20, 20}, {21, 20}, {25, 20}};
  for (const auto& c : cases) EXPECT_EQ(console::RecentCountFrom(c.numFiles), c.count) << c.numFiles;
}

TEST(RecentFiles, OpeningPutsTheNewNameFirstAndDropsTheLast) {
  // File1 a, File2 empty, File3 b: the box lists a and b; c comes first.
  EXPECT_EQ(console::RecentKeysAfterOpen({"a", "b"}, 5, "c"), (QStringList{"c", "a", "b", "", ""}));
  // A full list drops its last name.
  EXPECT_EQ(console::RecentKeysAfterOpen({"1", "2", "3", "4", "5"}, 5, "6"), (QStringList{"6", "1", "2", "3", "4"}));
  // Listed already: nothing to write; another letter case is a new name.
  EXPECT_EQ(console::RecentKeysAfterOpen({"a", "b"}, 5, "b"), std::nullopt);
  EXPECT_EQ(console::RecentKeysAfterOpen({"a", "b"}, 5, "B"), (QStringList{"B", "a", "b", "", ""}));
  // More entries than the list holds: only the first count are compared.
  EXPECT_EQ(console::RecentKeysAfterOpen({"1", "2", "3", "4", "5", "6"}, 5, "6"),
            (QStringList{"6", "1", "2", "3", "4"}));
}

TEST(RecentFiles, KeysWrittenAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.path() + "/qzinit.ini";
  console::WriteRecentKeys(ini, {"/x/один.txt", "", "/y/b.txt"});
  EXPECT_EQ(console::ReadRecentKeys(ini, 4), (QStringList{"/x/один.txt", "", "/y/b.txt", ""}));
  EXPECT_EQ(console::ListedNames(console::ReadRecentKeys(ini, 4)), (QStringList{"/x/один.txt", "/y/b.txt"}));
  EXPECT_EQ(console::ReadRecentCount(ini), 5);
}

}  // namespace
