/*
 * Turns the drive table in Shared and the lists of omitted filesystems into one JSON text.
 * ReportedDrives reads Shared, so it has to run once the table is filled; it joins each entry to
 * its mount by letter. JsonReport works only from what it is given. Mount points, sources and
 * types go through PutName, because the JSON library's dump throws on a string that is not valid
 * UTF-8.
 */
#include "platform/terminal/report/json_report.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/main_sequence.h"
#include "app/usage_report.h"
#include "platform/text/utf8.h"

namespace terminal {
namespace {

using Json = nlohmann::ordered_json;

// Name as valid UTF-8: each byte that starts no valid sequence is U+FFFD.
// Sets Exact when nothing had to be replaced.
std::string AsUtf8(std::string_view name, bool& exact) {
  std::string out;
  exact = true;
  for (size_t i = 0; i < name.size();) {
    size_t length = 0;
    text::DecodeUtf8At(name.substr(i), length);
    // Only the one bad byte is skipped, so a valid sequence right after it is still kept whole.
    if (length == 0) {
      text::AppendUtf8(out, U'\uFFFD');
      exact = false;
      ++i;
    } else {
      out.append(name.substr(i, length));
      i += length;
    }
  }
  return out;
}

// Key: Name, and Key_base64 with its bytes when it is not valid UTF-8.
void PutName(Json& object, const std::string& key, std::string_view name) {
  bool exact = true;
  object[key] = AsUtf8(name, exact);
  if (!exact) object[key + "_base64"] = Base64(name);
}

Json LeftOutEntry(std::string_view mountPoint, const char* reason) {
  Json entry = Json::object();
  PutName(entry, "mount_point", mountPoint);
  entry["reason"] = reason;
  return entry;
}

}  // namespace

std::string Base64(std::string_view bytes) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = 0;
    const size_t taken = std::min<size_t>(3, bytes.size() - i);
    // Shifts three times even for a short last group, so its bytes stay at the top and the missing
    // ones count as zero bits.
    for (size_t k = 0; k < 3; ++k) {
      group <<= 8;
      if (k < taken) group |= static_cast<uint8_t>(bytes[i + k]);
    }
    for (size_t k = 0; k < 4; ++k) {
      // Taken bytes give taken + 1 digits, then padding: the single byte 0x4D makes the group
      // 0x4D0000, digits 19 and 16, hence "TQ==".
      out += k <= taken ? Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

std::vector<ReportedDrive> ReportedDrives(const LetterTable& letters) {
  std::vector<ReportedDrive> drives;
  for (int16_t index = 0; index < Shared.DriveCount; ++index) {
    ReportedDrive d;
    d.letter = static_cast<char>(Shared.DriveLetter[index]);
    // Slots count from 'A' as 1, so 'C' looks up slot 3. A drive with no mount there is still
    // listed, with empty names.
    const size_t number = static_cast<size_t>(d.letter - 'A' + 1);
    if (number < letters.mounts.size() && letters.mounts[number]) {
      const MountEntry& mount = *letters.mounts[number];
      d.mountPoint = mount.mountPoint;
      d.source = mount.source;
      d.fsType = mount.fsType;
    }
    d.totalBytes = Shared.DriveTotal[index];
    d.freeBytes = Shared.DriveFree[index];
    int16_t cells = 0;
    BarLength(d.totalBytes, d.freeBytes, cells);
    d.barCells = cells;
    drives.push_back(std::move(d));
  }
  return drives;
}

std::string JsonReport(const std::vector<ReportedDrive>& drives, const LeftOut& omitted) {
  Json shown = Json::array();
  uint64_t totalBytes = 0, freeBytes = 0;
  for (const ReportedDrive& d : drives) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // fields in the output.
    Json entry = Json::object();
    entry["letter"] = std::string(1, d.letter);
    PutName(entry, "mount_point", d.mountPoint);
    PutName(entry, "source", d.source);
    PutName(entry, "type", d.fsType);
    entry["size_bytes"] = d.totalBytes;
    entry["free_bytes"] = d.freeBytes;
    entry["bar_cells"] = d.barCells;
    shown.push_back(std::move(entry));
    // Summed as unsigned, where an overflow wraps instead of being undefined.
    totalBytes += static_cast<uint64_t>(d.totalBytes);
    freeBytes += static_cast<uint64_t>(d.freeBytes);
  }
  // Entries are grouped by reason, in the order of the loops below.
  Json left = Json::array();
  for (const std::string& point : omitted.unanswered) {
    left.push_back(LeftOutEntry(point, "no_answer"));
  }
  for (const LeftOut::Failed& f : omitted.failed) {
    Json entry = LeftOutEntry(f.mountPoint, "error");
    // The message's wording depends on the C library; errno beside it carries the number itself.
    entry["error"] = std::strerror(f.error);
    entry["errno"] = f.error;
    left.push_back(std::move(entry));
  }
  for (const std::string& point : omitted.unreachable) {
    left.push_back(LeftOutEntry(point, "unreachable"));
  }
  for (const std::string& point : omitted.covered) {
    left.push_back(LeftOutEntry(point, "covered"));
  }
  for (const std::string& point : omitted.empty) {
    left.push_back(LeftOutEntry(point, "no_space"));
  }
  Json document = Json::object();
  document["filesystems"] = std::move(shown);
  // A braced list made up of pairs that each start with a string becomes an object, not an array.
  document["totals"] = {{"size_bytes", totalBytes}, {"free_bytes", freeBytes}};
  document["left_out"] = std::move(left);
  document["without_letter"] = omitted.withoutLetter;
  return document.dump(2) + "\n";
}

}  // namespace terminal
