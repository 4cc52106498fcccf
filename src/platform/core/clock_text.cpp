#include "platform/core/clock_text.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tarmac {

std::string LocalDateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    // An unknown locale name in the environment: keep the classic form.
  }
  out << std::put_time(&local, "%x %X");
  return out.str();
}

}  // namespace tarmac
