#include "platform/host/unanswered.h"

namespace host {

std::string UnansweredLine(const std::vector<std::string>& names) {
  std::string line = "drivolux: left out, no answer within " +
                     std::to_string(ScanDeadline.count() / 1000) + " seconds: ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) line += ", ";
    line += names[i];
  }
  return line;
}

}  // namespace host
