// The check of a Shufflo groove patch, for the source file and its packed copy alike: a non-empty
// file that parses as one XML document. An input is a patch or is refused.
#include "base/Media.h"
#include "packing/processors/GroovePatchCheck.h"
#include "tests/fuzz/support/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    NSFerrant::COwnedMemoryMedia media(i64(size), data);
    const bool patch = NSFuzz::ReadsOrRefuses([&] { NSVantlePacking::CheckGroovePatch(media); });
    NSFuzz::Require(!patch || size > 0, "an empty file is no patch");
    return 0;
}
