// The category table: the eight categories of the course, keyed by MAIN's `cat`.
#pragma once

#include <array>
#include <string_view>

namespace talvore {

struct CategoryEntry {
  int cat;
  std::string_view displayName;  // the vocabulary page's category label
  std::string_view stem;
  std::string_view dataFile;       // what loaddatpath returns
  std::string_view pictureFolder;  // what loadimagepath returns
  int items;
  int lastOffset() const { return 12 * (items - 1); }
};

inline constexpr std::array<CategoryEntry, 8> kCategories{{
    {1, "Phrases", "USEFUL", "/Volumes/Untitled/DATAFILE/USEFUL.TXT", "/Volumes/Untitled/FIN_IMS2/USEFUL/", 12},
    {2, "Myths", "MYTHS", "/Volumes/Untitled/DATAFILE/MYTHS.TXT", "/Volumes/Untitled/FIN_IMS2/MYTHS/", 12},
    {3, "Cursing", "CURSING", "/Volumes/Untitled/DATAFILE/CURSING.TXT", "/Volumes/Untitled/FIN_IMS2/CURSING/", 11},
    {4, "Hol", "BATTLE", "/Volumes/Untitled/DATAFILE/BATTLE.TXT", "/Volumes/Untitled/FIN_IMS2/BATTLE/", 11},
    {5, "Commands", "COMMAND", "/Volumes/Untitled/DATAFILE/COMMAND.TXT", "/Volumes/Untitled/FIN_IMS2/COMMAND/", 10},
    {6, "Food", "FOOD", "/Volumes/Untitled/DATAFILE/FOOD.TXT", "/Volumes/Untitled/FIN_IMS2/FOOD/", 15},
    {7, "Weapons", "WEAPON", "/Volumes/Untitled/DATAFILE/WEAPON.TXT", "/Volumes/Untitled/FIN_IMS2/WEAPON/", 14},
    {8, "Rituals", "RITUAL", "/Volumes/Untitled/DATAFILE/RITUAL.TXT", "/Volumes/Untitled/FIN_IMS2/RITUAL/", 13},
}};

// The row of `cat`, or nullptr for any value outside 1 to 8.
inline const CategoryEntry* category(int cat) {
  for (const auto& c : kCategories) {
    if (c.cat == cat) return &c;
  }
  return nullptr;
}

}  // namespace talvore
