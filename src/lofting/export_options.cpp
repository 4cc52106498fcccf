/*
 * Builds a mesh's file name from the spline object's name and the group's place in its list,
 * either in a fixed form or from chosen parts joined by spaces. With the counter switched on, an
 * extended name also changes the container, so two calls in a row give different names.
 */
#include "lofting/export_options.h"

#include <algorithm>
#include <vector>

#include "platform/core/clock_text.h"
#include "platform/core/file_names.h"
#include "platform/core/game_object.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {

// Groups are matched by address, so another group with equal settings does not count as this one.
int GroupIndex(const SplineFormer& splineFormer, const LoftingGroup& group) {
  const auto& groups = splineFormer.LoftingGroups;
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i].get() == &group) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string ExportOptionsContainer::GetName(const SplineFormer& splineFormer, const LoftingGroup& group) {
  const std::string objectName = splineFormer.gameObject().name;
  const std::string index = std::to_string(GroupIndex(splineFormer, group));
  if (!ExtendedNaming) return objectName + " Lg#" + index + " result";

  // The order of these checks is the order in the name. With the default parts, an object "Road"
  // and index 0 give "Road Lg#0 result", the same as the fixed form.
  std::vector<std::string> parts;
  if (AddObjectName) parts.push_back(objectName);
  if (AddLoftingGroupIndex) parts.push_back("Lg#" + index);
  if (!CustomName.empty()) parts.push_back(CustomName);
  if (AddDateTime) parts.push_back(LocalDateTimeText());
  // Incremented before use, so a counter at 0 first gives 1; it does not advance while the option
  // is off.
  if (AddAutoIncrementNumber) parts.push_back(std::to_string(++_uk));
  std::string name;
  // A space goes only between parts, and with no parts the name is empty.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) name += ' ';
    name += parts[i];
  }
  return CleanFileName(std::move(name));
}

std::string ExportOptionsContainer::CleanFileName(std::string fileName) {
  // Characters are replaced one for one, so the length stays the same and different names can
  // become equal: "a/b" and "a_b" both give "a_b".
  for (char invalid : InvalidFileNameChars()) std::replace(fileName.begin(), fileName.end(), invalid, '_');
  return fileName;
}

void ExportOptionsContainer::Describe(TypeInfo<ExportOptionsContainer>& t) {
  t.Field("DefaultExportFolder", &ExportOptionsContainer::DefaultExportFolder)
      .Field("ShowSaveAsDialog", &ExportOptionsContainer::ShowSaveAsDialog)
      .Field("ShowExportResultDialog", &ExportOptionsContainer::ShowExportResultDialog)
      .Field("ExtendedNaming", &ExportOptionsContainer::ExtendedNaming)
      .Field("AddObjectName", &ExportOptionsContainer::AddObjectName)
      .Field("AddLoftingGroupIndex", &ExportOptionsContainer::AddLoftingGroupIndex)
      .Field("CustomName", &ExportOptionsContainer::CustomName)
      .Field("AddDateTime", &ExportOptionsContainer::AddDateTime)
      .Field("AddAutoIncrementNumber", &ExportOptionsContainer::AddAutoIncrementNumber)
      .Field("_uk", &ExportOptionsContainer::_uk);
}

}  // namespace tarmac
