#include "app/credit_block.h"

#include "app/main_sequence.h"
#include "app/settings.h"
#include "services/screen.h"
#include "services/text_buffer.h"

namespace {

// Every line of the block ends in this column: each starts its own length
// before it.
constexpr int16_t LastColumn = 76;
constexpr int16_t PartnerPrefixLength = 2;  // "& "
constexpr const char* WrittenBy = "Written by";

constexpr int16_t ColumnFor(int16_t Length) {
  return static_cast<int16_t>(LastColumn + 1 - Length);
}

constexpr int16_t NoticeColumn = ColumnFor(TextLength(NoticeLine));
constexpr int16_t MakerColumn = ColumnFor(TextLength(MakerLine));
constexpr int16_t PartnerColumn = ColumnFor(PartnerPrefixLength + TextLength(CreditName));
constexpr int16_t WrittenByColumn = ColumnFor(TextLength(WrittenBy));
constexpr int16_t CreditColumn = ColumnFor(TextLength(CreditName));

}  // namespace

void WriteCreditBlock(int16_t VersionRow) {
  const int16_t VersionLength = TextLength(Shared.VersionLine);
  char Partner[24] = "& ";
  TextBuffer PartnerLine{Partner, sizeof Partner, PartnerPrefixLength};
  AppendText(PartnerLine, CreditName);
  const int16_t Attr = Shared.AttrBuffer;
  PrintAt(Shared.VersionLine, VersionRow, ColumnFor(VersionLength), Attr, Page, WriteAtOnce);
  PrintAt(NoticeLine, static_cast<int16_t>(VersionRow + 1), NoticeColumn, Attr, Page,
          WriteAtOnce);
  PrintAt(MakerLine, static_cast<int16_t>(VersionRow + 2), MakerColumn, Attr, Page,
          WriteAtOnce);
  PrintAt(Partner, static_cast<int16_t>(VersionRow + 3), PartnerColumn, Attr, Page,
          WriteAtOnce);
  PrintAt(WrittenBy, static_cast<int16_t>(VersionRow + 5), WrittenByColumn, Attr, Page,
          WriteAtOnce);
  PrintAt(CreditName, static_cast<int16_t>(VersionRow + 6), CreditColumn, Attr, Page,
          WriteAtOnce);
}
