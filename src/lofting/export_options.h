#pragma once
// ExportOptionsContainer: how a spline names the file a lofting group's result mesh is saved
// to. Stored with the spline; the auto-increment counter is stored with it and never reset.
#include <string>

#include "platform/core/reflection.h"

namespace tarmac {

class LoftingGroup;
class SplineFormer;

class ExportOptionsContainer {
 public:
  // Kept for the tool that saves meshes; nothing here reads them.
  std::string DefaultExportFolder = "Generated/Splines";
  bool ShowSaveAsDialog = true;
  bool ShowExportResultDialog = true;
  // Build the name from the parts below instead of "{object} Lg#{index} result".
  bool ExtendedNaming = false;
  bool AddObjectName = true;
  bool AddLoftingGroupIndex = true;
  std::string CustomName = "result";
  bool AddDateTime = false;
  bool AddAutoIncrementNumber = false;
  int _uk = 0;

  // The file name (without extension) for the group's result mesh. The group's index is its
  // place in the spline's list, -1 when it is not there. Only the extended name is cleaned of
  // characters a file name cannot hold; a caller writing a file cleans the fixed one too.
  std::string GetName(const SplineFormer& splineFormer, const LoftingGroup& group);
  // Every character that may not appear in a file name becomes "_".
  static std::string CleanFileName(std::string fileName);

  static void Describe(TypeInfo<ExportOptionsContainer>& t);
};

}  // namespace tarmac
