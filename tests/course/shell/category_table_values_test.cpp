// The eight categories, every value written out here by hand: the program's table row by row, and the paths the
// window's readers give for each category.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/categories.h"
#include "support/course_fixture.h"

namespace talvore::testing {
namespace {

// One row per category, holding the values written out by hand. Across every row, lastOffset
// equals (items − 1) × 12: for example 12 items give 132 and 15 give 168.
struct CategoryRow {
  int cat;
  std::string_view displayName;
  std::string_view stem;
  std::string_view dataFile;
  std::string_view pictureFolder;
  int items;
  int lastOffset;
};

// Rows run in cat order 1 to 8. Each data file is "/Volumes/Untitled/DATAFILE/" + stem + ".TXT",
// and each picture folder is ".../FIN_IMS2/" + stem + "/". The paths follow the stem, not the
// display name, so row 4 shows "Hol" but reads BATTLE.
const CategoryRow kCategoryRows[] = {
    {1, "Phrases", "USEFUL", "/Volumes/Untitled/DATAFILE/USEFUL.TXT", "/Volumes/Untitled/FIN_IMS2/USEFUL/", 12, 132},
    {2, "Myths", "MYTHS", "/Volumes/Untitled/DATAFILE/MYTHS.TXT", "/Volumes/Untitled/FIN_IMS2/MYTHS/", 12, 132},
    {3, "Cursing", "CURSING", "/Volumes/Untitled/DATAFILE/CURSING.TXT", "/Volumes/Untitled/FIN_IMS2/CURSING/", 11,
     120},
    {4, "Hol", "BATTLE", "/Volumes/Untitled/DATAFILE/BATTLE.TXT", "/Volumes/Untitled/FIN_IMS2/BATTLE/", 11, 120},
    {5, "Commands", "COMMAND", "/Volumes/Untitled/DATAFILE/COMMAND.TXT", "/Volumes/Untitled/FIN_IMS2/COMMAND/", 10,
     108},
    {6, "Food", "FOOD", "/Volumes/Untitled/DATAFILE/FOOD.TXT", "/Volumes/Untitled/FIN_IMS2/FOOD/", 15, 168},
    {7, "Weapons", "WEAPON", "/Volumes/Untitled/DATAFILE/WEAPON.TXT", "/Volumes/Untitled/FIN_IMS2/WEAPON/", 14, 156},
    {8, "Rituals", "RITUAL", "/Volumes/Untitled/DATAFILE/RITUAL.TXT", "/Volumes/Untitled/FIN_IMS2/RITUAL/", 13, 144},
};

class CategoryTableValues : public CourseFixture {};

TEST_F(CategoryTableValues, EveryCategoryHasTheValuesOfItsRow) {
  start(std::nullopt, std::nullopt);
  // The loop below visits only the hand-written rows, so this size check is what makes a category
  // added to or dropped from kCategories fail.
  ASSERT_EQ(kCategories.size(), std::size(kCategoryRows));
  for (const CategoryRow& r : kCategoryRows) {
    SCOPED_TRACE("cat " + std::to_string(r.cat));
    const CategoryEntry* c = category(r.cat);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cat, r.cat);
    EXPECT_EQ(c->displayName, r.displayName);
    EXPECT_EQ(c->stem, r.stem);
    EXPECT_EQ(c->dataFile, r.dataFile);
    EXPECT_EQ(c->pictureFolder, r.pictureFolder);
    EXPECT_EQ(c->items, r.items);
    EXPECT_EQ(c->lastOffset(), r.lastOffset);
    // The window's two path readers depend only on w().cat. Setting it here checks that they agree
    // with the table entry for the same category.
    w().cat = r.cat;
    EXPECT_EQ(w().loaddatpath(), r.dataFile);
    EXPECT_EQ(w().loadimagepath(), r.pictureFolder);
  }
  // Values just outside 1..8 and a negative one: the lookup gives null, and both readers give an
  // empty string rather than a path.
  for (int outside : {0, 9, -1}) {
    EXPECT_EQ(category(outside), nullptr) << outside;
    w().cat = outside;
    EXPECT_EQ(w().loaddatpath(), "") << outside;
    EXPECT_EQ(w().loadimagepath(), "") << outside;
  }
}

}  // namespace
}  // namespace talvore::testing
