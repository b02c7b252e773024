#ifndef CARDTOOL_SAVEDATA_H
#define CARDTOOL_SAVEDATA_H

// Decoding of a game file's save data (docs/formats.md, "Save data") for
// cardtool's dump: the header, each block in file order and the leader's
// summary, as text lines. Every field is checked against the bytes there.

#include "SDKTypes.h"

#include <string>
#include <vector>

namespace savedata
{
// Where the save data starts in a game file on a card of `sectorSize`:
// after the icon block padded to whole blocks.
u32 DataOffset(u32 sectorSize);
// The lines describing `size` bytes of save data. `ok` (when given) says
// whether the header, the checksum and every block header were good.
std::vector<std::string> Describe(const u8* data, size_t size, bool* ok = nullptr);
} // namespace savedata

#endif
