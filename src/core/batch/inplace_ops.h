#pragma once
// Operations that change WAV files on disk for the batch window: finding the
// smpl and inst chunks, adding a default smpl chunk, cutting the audio after
// the furthest loop end, rewriting the chunks in the optimized order, and
// fading in the start of the audio.
//
// Every operation reports its outcome as a bool and, on false, a message in
// *error for the caller's report; a refused or failed file is left exactly as
// it was. Whole-file rewrites go through riff::SafeReplace; patches in place
// check every chunk's extent first and undo a failed write.

#include <cstdint>
#include <string>

#include "core/riff/riff_reader.h"
#include "core/riff/safe_file.h"

namespace diskop {

// Data offset (header offset + 8) of the first "smpl" / "inst" chunk, letter
// case of the id ignored; 0 when the file is no RIFF/WAVE file, has no such
// chunk, or the chunk cannot be patched: it runs past the end of the file, a
// chunk before it does, or it is too short for the field the caller writes (a
// smpl needs its unity note at +12, so 16 bytes; an inst needs 1 byte).
// The reader's position is restored; *chunkSize receives the declared size.
int64_t fnc_GetSMPLFilePosition(riff::Reader& stream, uint32_t* chunkSize = nullptr);
int64_t fnc_GetInstFilePosition(riff::Reader& stream, uint32_t* chunkSize = nullptr);

// Appends a 44-byte smpl chunk (no loops, unity note 60, sample period from
// the fmt chunk's rate) to a file without one and raises the RIFF size by the
// bytes added (45 with the pad byte that keeps the chunk at an even offset).
// False, file unchanged: no RIFF/WAVE, a smpl chunk present, no fmt chunk, a
// chunk that runs past the end of the file, stray bytes after the last chunk,
// or a failed write (which is undone).
bool fnc_WriteSMPLDummyHeader(riff::RwFile& stream, std::string* error = nullptr);

// The file part of the batch root-key step: writes key as the smpl chunk's
// MIDI unity note (adding the dummy smpl chunk when the file has none) and
// its low byte as the inst chunk's unshifted note when there is an inst
// chunk. All or nothing: every read, write, sync and close error is a
// failure, and on false the file is the old one byte for byte (*error says
// so, or says when putting it back failed too). A file that grows is written
// through riff::SafeReplace; the patches in place are synced.
bool WriteRootKeyToFile(const std::string& path, int64_t key, std::string* error = nullptr);

// Cuts the audio after the furthest loop end of the file's smpl chunks.
// True also when nothing follows the loop end (file unchanged).
bool fnc_DiskOP_TruncateTool(const std::string& path, std::string* error = nullptr);

// Rewrites the file as "RIFF" size "WAVE", fmt, then smpl+inst before or after
// data, acid, then the other chunks in file order (dropped when reduceChunks).
bool fnc_DiskOP_HeaderInRichtigeReihenfolge(const std::string& path, bool smplInstBeforeData,
                                            bool reduceChunks, std::string* error);
// The same, reducing when the batch window's "chkBoxReduceChunks" is enabled
// and ticked.
bool fnc_DiskOP_HeaderInRichtigeReihenfolge(const std::string& path, bool smplInstBeforeData,
                                            std::string* error = nullptr);

// Fades in the first fadeIn frames (and out the last fadeOut frames) of the
// audio in place, never into a loop; squared squares every gain.
bool fnc_DiskOP_FadeTool(const std::string& path, int64_t fadeIn, int64_t fadeOut, bool squared,
                         std::string* error = nullptr);

}  // namespace diskop
