#pragma once
// The package file as the pack writes it. Its entries are written straight into it while the
// source files are packed, so a failure of the package file itself (a full volume, a write
// error) would otherwise pass for a failure of the source file being packed: each one leaves it
// about the package ("vantle"), which no source file's failure is.
#include "base/ForwardingMedia.h"
#include "filelib/FileMedia.h"

#include <memory>

namespace NSVantlePacking
{
class CPackageFileMedia final : public NSFerrant::CForwardingMedia
{
public:
    explicit CPackageFileMedia(std::unique_ptr<NSFileLibSupport::COpenFile> file);

    void Read(i64 offset, i64 size, void* destination) const override;
    void Write(i64 offset, i64 size, const void* source) override;
    i64 GetSize() const override;
    // Lets the package file, which is deleted unless kept, stay once closed.
    void Keep();

private:
    std::unique_ptr<NSFileLibSupport::COpenFile> fFile;
};

// The package file made under the name in the folder, for reading and writing: a failure to make
// it is the package file's too. The system deletes it as it closes, or as the program ends, even
// killed, unless it is kept first.
std::unique_ptr<CPackageFileMedia> CreatePackageFileMedia(NSFileLib::IDirSpec* folder,
                                                          const NSTextPackage::TUTF16String& name,
                                                          u32 creator, u32 fileType);

// Whether the failure is one of the package file's.
bool IsPackageFileFailure(const std::exception& failure);
} // namespace NSVantlePacking
