#pragma once
// An entry's packed form, as the packer of its file's type writes it into the package.
#include "base/Types.h"
#include "content/vfs/VirtualFileItem.h"
#include "packing/processors/FileTypeProcessors.h"

namespace NSFerrant
{
class CMedia;
}

namespace NSVantlePacking
{
// Writes the packed form of the item, by the packer of its type, at the destination's position;
// answers the bytes written, 0 without a packer.
u64 PackFileToMedia(const CItemPtr& item, IFileTypePacker* packer, IReferenceRelocator& relocator,
                    NSFerrant::CMedia& destination);

// The largest package and data area a package's u32 offsets can describe.
constexpr u64 kMaxPackageBytes = 0xFFFFFFFFull;
// XFormatViolation about the "vantle": the package would not fit its u32 offsets.
[[noreturn]] void ThrowPackageTooLarge();
} // namespace NSVantlePacking
