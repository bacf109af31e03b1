#include "platform/windows/drives/volume_query.h"

#include <windows.h>

namespace windows {

uint32_t SystemLogicalDrives() { return GetLogicalDrives(); }

host::LetterFigures AskVolume(int letter) {
  host::LetterFigures figures;
  const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter - 1), L':', L'\\', L'\0'};
  switch (GetDriveTypeW(root)) {
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
      figures.removable = true;
      break;
    case DRIVE_REMOTE:
      figures.remote = true;
      break;
    case DRIVE_FIXED:
    case DRIVE_RAMDISK:
      break;
    default:  // DRIVE_NO_ROOT_DIR, DRIVE_UNKNOWN
      return figures;
  }
  figures.present = true;
  ULARGE_INTEGER available{}, total{};
  if (GetDiskFreeSpaceExW(root, &available, &total, nullptr)) {
    figures.answered = true;
    figures.totalBytes = total.QuadPart;
    figures.freeBytes = available.QuadPart;
  }
  return figures;
}

}  // namespace windows
