#include "app/credit_block.h"

#include "app/main_sequence.h"
#include "app/settings.h"
#include "services/screen.h"

namespace {

constexpr int16_t LastColumn = 76;

}  // namespace

void WriteCreditBlock(int16_t VersionRow) {
  int16_t VersionLength = 0;
  while (Shared.VersionLine[VersionLength] != '\0') ++VersionLength;
  char Partner[24] = "& ";
  for (int16_t Index = 0; CreditName[Index] != '\0' && Index < 20; ++Index) {
    Partner[Index + 2] = CreditName[Index];
  }
  const int16_t Attr = Shared.AttrBuffer;
  PrintAt(Shared.VersionLine, VersionRow,
          static_cast<int16_t>(LastColumn + 1 - VersionLength), Attr, Page, WriteAtOnce);
  PrintAt(NoticeLine, static_cast<int16_t>(VersionRow + 1), 45, Attr, Page, WriteAtOnce);
  PrintAt(MakerLine, static_cast<int16_t>(VersionRow + 2), 53, Attr, Page, WriteAtOnce);
  PrintAt(Partner, static_cast<int16_t>(VersionRow + 3), 59, Attr, Page, WriteAtOnce);
  PrintAt("Written by", static_cast<int16_t>(VersionRow + 5), 67, Attr, Page, WriteAtOnce);
  PrintAt(CreditName, static_cast<int16_t>(VersionRow + 6), 61, Attr, Page, WriteAtOnce);
}
