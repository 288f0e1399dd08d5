/*
 * Describes and creates the temporary files used while packing.
 */
#include "packing/processors/TemporaryFiles.h"

#include "media/IFFChunk.h"

namespace NSVantlePacking
{
const NSFileLibSupport::SFileTypeDescriptor& GetTemporaryFileType()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference.
    static const NSFileLibSupport::SFileTypeDescriptor type = NSFileLibSupport::MakeFileTypeDescriptor(".tmp", 0);
    return type;
}

std::unique_ptr<NSFileLibSupport::COpenTemporaryFile> MakeTemporaryContainerFile()
{
    static const NSFileLibSupport::SFileTypeDescriptor type =
        NSFileLibSupport::MakeFileTypeDescriptor(".dicta", NSFerrant::MakeFourCC("=Dic"));
    return std::make_unique<NSFileLibSupport::COpenTemporaryFile>(type);
}
} // namespace NSVantlePacking
