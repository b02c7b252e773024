#ifndef FRAMEDIGEST_H
#define FRAMEDIGEST_H

// Run digests of the headless back end, for checking that a fixed-step run
// is a pure function of its inputs. With the setting digest.file, every
// retrace writes a digest of the frame shown on the TV to that file in the
// host folder, and the end of the run adds one digest per output stream
// (the event log, the mixed sound) that was fed during the run. Two runs
// with the same inputs must give the same file; tools/detcheck compares
// them (docs/formats.md, "Run digests").

#include <cstddef>
#include <cstdint>
#include <string>

// FNV-1a over 64-bit little-endian words, then over the bytes left over:
// a change to any single word always changes the digest.
constexpr uint64_t kDigestSeed = 0xCBF29CE484222325ull;
uint64_t DigestBytes(const void* data, size_t size, uint64_t digest = kDigestSeed);

// Back end: called at every retrace, after captures; writes the line of
// the frame shown now when digests are on.
void DigestOnRetrace(uint32_t retraceCount);

// Adds bytes to a named end-of-run stream ("events", "sound"...): the
// event log writer feeds each line it writes, the mixer each block it
// mixes. A stream's digest is that of its bytes in one piece, however
// they were split. Names are letters, digits, '.', '_' and '-'; at most
// 16 streams. Nothing is kept while digests are off.
void DigestFeed(const char* stream, const void* data, size_t size);

// The graphics kit: debug drawing (development text, lines, graphs) went
// into the embedded frame buffer. The mark follows the picture through
// the display copy, so that frames showing debug drawing are marked
// "debug" and left out where the release build's frames are compared.
void DigestNoteDebugDrawing();
// The graphics kit: a display copy of the embedded frame buffer to `xfb`,
// clearing it when `clear` is set.
void DigestOnDisplayCopy(const void* xfb, bool clear);

// Writes the end-of-run lines and closes the file (the run is ending or
// re-executing; a re-executed run appends to the same file).
void DigestFlush();

namespace digest_internal
{
// Forgets all state: no file open, no streams, no marks.
void Reset();
// The digest file of the settings in force; empty when digests are off.
std::string FilePath();
// The digest and length of a stream's bytes so far; false when the stream
// has not been fed.
bool StreamDigest(const char* stream, uint64_t* digest, uint64_t* bytes);
} // namespace digest_internal

#endif
