#include "platform/terminal/drives/left_out.h"

#include <algorithm>
#include <cstring>

#include "platform/host/unanswered.h"
#include "platform/terminal/drives/legend.h"

namespace terminal {
namespace {

std::string Joined(const std::vector<std::string>& points) {
  std::string out;
  for (const std::string& p : points) {
    if (!out.empty()) out += ", ";
    out += SanitiseName(p);
  }
  return out;
}

std::vector<std::string> Sanitised(std::vector<std::string> points) {
  for (std::string& p : points) p = SanitiseName(p);
  return points;
}

}  // namespace

std::vector<std::string> LeftOutLines(const LeftOut& l) {
  std::vector<std::string> lines;
  if (!l.unanswered.empty()) {
    lines.push_back(host::UnansweredLine(Sanitised(l.unanswered)));
  }
  // One line for each error, in the order they first came.
  std::vector<int> errors;
  for (const LeftOut::Failed& f : l.failed) {
    if (std::find(errors.begin(), errors.end(), f.error) != errors.end()) continue;
    errors.push_back(f.error);
    std::vector<std::string> points;
    for (const LeftOut::Failed& g : l.failed) {
      if (g.error == f.error) points.push_back(g.mountPoint);
    }
    lines.push_back("drivolux: left out, " + std::string(std::strerror(f.error)) + ": " +
                    Joined(points));
  }
  if (!l.unreachable.empty()) {
    lines.push_back("drivolux: left out, mount point cannot be reached: " + Joined(l.unreachable));
  }
  if (!l.covered.empty()) {
    lines.push_back("drivolux: left out, mount point covered by a later mount: " +
                    Joined(l.covered));
  }
  if (!l.empty.empty()) {
    lines.push_back("drivolux: left out, holds no space: " + Joined(l.empty));
  }
  if (l.withoutLetter > 0) {
    lines.push_back("drivolux: left out, " + std::to_string(l.withoutLetter) +
                    (l.withoutLetter == 1 ? " filesystem" : " filesystems") +
                    " without a drive letter: all 24 from C: to Z: were taken");
  }
  return lines;
}

}  // namespace terminal
