// OBJ meshes: any text is read into a mesh or refused with a message, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/render/mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto mesh = tarmac::ParseObjMesh(text, "fuzz.obj", &error);
  if (!mesh) tarmac::fuzz::CheckRefusal(error, "fuzz.obj");
  return 0;
}
