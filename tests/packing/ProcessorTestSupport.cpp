/*
 * Turns plain bytes into the media, items and containers that packers and verifiers work on, and
 * turns their results back into bytes and strings a test can compare. The expected chunks come
 * from RelocatedREFE, which uses the same relocator class that CProcessorTest::Pack hands to the
 * packer. MakeK42Container and StreamsOf are counterparts: one writes streams into a container
 * file, the other reads a container's streams back by id. Verify feeds a verifier with a resolver
 * that answers by the first letter of a true name.
 */
#include "tests/packing/ProcessorTestSupport.h"

#include "base/Media.h"
#include "media/bigfile/BigFile.h"
#include "media/bigfile/BigFileMediaWrapper.h"
#include "media/bigfile/BigFileStreamMedia.h"
#include "tests/support/StdioMedia.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace NSPackingTests
{
TBytes RelocatedREFE(const std::string& trueName)
{
    NSFerrant::COwnedMemoryMedia source =
        NSTestSupport::MediaOf(NSHostDocumentBytes::ReferenceBody(trueName));
    // The null item passed below is fine for this relocator, which ignores its first argument.
    CPackedRelocator relocator;
    NSFerrant::COwnedMemoryMedia body(0);
    relocator.Relocate(CItemPtr(), CSF10ReferenceChunk(source)).Write(body);
    return NSHostDocumentBytes::Chunk("REFE", NSTestSupport::BytesOf(body));
}

TBytes MakeK42Container(const NSTextPackage::TUTF16String& path, const TBytes& song,
                        const std::map<u32, TBytes>& otherStreams)
{
    const std::filesystem::path file(std::u16string(path.begin(), path.end()));
    // A file left from an earlier call must not show through in the new container. Removing a file
    // that does not exist does nothing.
    std::filesystem::remove(file);
    {
        // The inner block ends the container first and then its medium, so both are gone before
        // the file is opened again for reading.
        NSTestSupport::CStdioMedia medium(path);
        NSBigFilePackage::CreateBigFile(medium);
        NSBigFilePackage::CBigFile container(medium);
        const auto write =
            [&container](std::unique_ptr<NSBigFilePackage::IStream> stream, const TBytes& bytes)
        {
            // The lambda owns the stream, and the media over it is closed while the stream still
            // exists.
            NSBigFileUtils::CBigFileStreamMedia media(container, *stream);
            NSFerrant::WriteBytes(media, i64(bytes.size()), bytes.data());
            media.Close();
        };
        write(container.OpenStreamForWriting(), song);
        for (const auto& [id, bytes] : otherStreams)
            write(container.CreateStream(id), bytes);
    }
    std::ifstream stored(file, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(stored), std::istreambuf_iterator<char>());
}

std::map<u32, TBytes> StreamsOf(const TBytes& containerBytes)
{
    NSFerrant::COwnedMemoryMedia media = NSTestSupport::MediaOf(containerBytes);
    // The wrapper and the container are layered over the media, so the three must be declared in
    // this order to be destroyed from the top down.
    NSBigFilePackage::CBigFileMediaWrapper medium(media);
    NSBigFilePackage::CBigFile container(medium);
    std::map<u32, TBytes> streams;
    for (const u32 id : container.GetStreamIDs())
    {
        const std::unique_ptr<NSBigFilePackage::IStream> stream = container.OpenStreamForReading(id);
        NSBigFileUtils::CBigFileStreamMedia streamMedia(container, *stream);
        streams[id] = NSTestSupport::BytesOf(streamMedia);
    }
    return streams;
}

TFindings Verify(IFileTypeVerifier& verifier, const TBytes& bytes, const std::vector<std::string>& prohibited)
{
    NSFerrant::COwnedMemoryMedia media = NSTestSupport::MediaOf(bytes);
    TDeviceNameList prohibitedNames, used;
    for (const std::string& name : prohibited)
        prohibitedNames.push_back(U(name));
    CNamedResolver resolver;
    TReferenceList resolved, unresolvable, inOtherPackage;
    TFindings findings;
    verifier.Verify(media, prohibitedNames, resolver, resolved, unresolvable, inOtherPackage, used,
                    findings.skipped);
    // References are reduced to their true names, the same texts CNamedResolver decides by, in the
    // order the verifier listed them.
    const auto names = [](const TReferenceList& list)
    {
        std::vector<std::string> texts;
        for (const CSF10ReferenceChunk& reference : list)
            texts.push_back(UTF8Of(reference.fTrueName.GetText()));
        return texts;
    };
    findings.resolved = names(resolved);
    findings.unresolvable = names(unresolvable);
    findings.inOtherPackage = names(inOtherPackage);
    for (const auto& device : used)
        findings.devices.push_back(UTF8Of(device));
    return findings;
}

CItemPtr CProcessorTest::SourceFile(const std::string& name, const TBytes& bytes) const
{
    // The string is built from a range, so zero bytes in the content are kept.
    MakeFile(name, std::string(bytes.begin(), bytes.end()));
    return FileItem(name);
}

TBytes CProcessorTest::Pack(IFileTypePacker& packer, const CItemPtr& source, i64 at) const
{
    NSFerrant::COwnedMemoryMedia destination(0);
    // The filler makes the packer start at a position other than 0. With at = 4 the output begins
    // at offset 4, and the four filler bytes are cut off before the result is returned.
    const TBytes lead(size_t(at), 0xEE);
    NSFerrant::WriteBytes(destination, at, lead.data());
    CPackedRelocator relocator;
    packer.Pack(source, relocator, destination);
    // A packer must leave the position at the end of its output, so that whatever is written next
    // follows it.
    EXPECT_EQ(destination.fPosition, destination.GetSize()) << "the position ends after what was written";
    const TBytes all = NSTestSupport::BytesOf(destination);
    return TBytes(all.begin() + at, all.end());
}
} // namespace NSPackingTests
