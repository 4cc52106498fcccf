#pragma once
// Level_Best_Times: shows each level's best time on the level select screen. Text i belongs to
// the level at build index firstBuildIndex + i (the order of the level buttons); a level never
// finished shows noTimeText. The best medal won there follows the time ("BEST 0:41.20 GOLD").
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace tarmac {

class Level_Best_Times : public Behaviour {
 public:
  std::vector<Ref<Text>> Best_texts;
  int firstBuildIndex = 2;
  std::string prefix = "BEST ";
  std::string noTimeText = "NOT RACED";

  void Start() override;

  static void Describe(TypeInfo<Level_Best_Times>& t);
};

}  // namespace tarmac
