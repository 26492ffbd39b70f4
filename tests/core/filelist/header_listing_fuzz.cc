// libFuzzer entry for the header listing: any bytes, listed as a file.
// Built by header_listing_fuzz.sh (not part of the gtest binary).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/filelist/header_listing.h"
#include "core/riff/riff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  riff::Reader r = riff::Reader::fromBytes(std::vector<uint8_t>(data, data + size));
  headerlisting::FileFacts facts;
  facts.name = "fuzz.wav";
  facts.created = 0;
  facts.modified = 0;
  headerlisting::Listing l = headerlisting::ListStream(r, facts);
  // The text grows with the file, never with what its size fields claim.
  if (l.text.size() > 4096 + 2048 * size) std::abort();
  return 0;
}
