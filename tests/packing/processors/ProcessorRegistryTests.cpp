/*
 * Checks the lookup that leads from a file's extension to its packer and source verifier, and from
 * a packed type to the verifier of packed data. The source files are created empty, so the answers
 * rest on the name alone. Several tests compare pointers, because the registry hands out shared
 * objects that must stay the same from call to call.
 */
#include "packing/processors/ProcessorRegistry.h"

#include "content/package/PackedFileTypes.h"
#include "packing/processors/PatchProcessors.h"
#include "packing/processors/SampleProcessors.h"
#include "tests/packing/ProcessorTestSupport.h"

#include <cctype>

namespace
{
using namespace NSPackingTests;
using NSVantlePacking::FindPackedDataVerifier;
using NSVantlePacking::FindPacker;
using NSVantlePacking::FindVerifier;

class ProcessorRegistry : public CProcessorTest
{
};

TEST_F(ProcessorRegistry, BindsEveryExtensionOfTheTableToItsProcessors)
{
    struct TRow
    {
        const char* extension;
        u32 packedType;
    };
    // Several extensions can lead to one packed type: .aif and .wav both give 11, .kv2 and .kiv2
    // both give 6, while .kiv has its own type 7.
    const TRow kRows[] = {
        {".pad", 14},     {".aif", 11},     {".aiff", 11},    {".wav", 11},     {".wave", 11},
        {".jpeg", 9},     {".jpg", 9},      {".mid", 10},     {".midi", 10},    {".tessaro", 34},
        {".tsndemo", 35}, {".tei", 42},     {".teidemo", 43}, {".telt", 40},    {".teltdemo", 41},
        {".tns", 1},      {".tps", 13},     {".dicta", 26},   {".dicdemo", 27}, {".tee", 31},
        {".teedemo", 32}, {".tltd", 33},    {".cpw", 12},     {".kv2", 6},      {".kiv2", 6},
        {".kiv", 7},      {".sf2", 16},     {".shuf", 23},    {".crv", 2},      {".yw6", 18},
        {".hw7", 19},     {".pln", 3},      {".otl", 17},     {".brd", 20},     {".tbp", 5},
        {".lkn", 4},      {".ond", 15},     {".vesk", 21},    {".lmn", 22},     {".brk", 29},
        {".brkd", 30},    {".snapjaw", 36}, {".tapline", 37}, {".pestlar", 38}, {".gmpatch", 39},
    };
    for (const TRow& row : kRows)
    {
        const CItemPtr item = SourceFile(std::string("file") + row.extension, {});
        IFileTypePacker* packer = FindPacker(item);
        // The pointer is used on the next line, so a missing entry has to stop the test here.
        ASSERT_NE(packer, nullptr) << row.extension;
        EXPECT_EQ(packer->GetPackedType(), row.packedType) << row.extension;
        EXPECT_NE(FindVerifier(item), nullptr) << row.extension;
        EXPECT_NE(FindPackedDataVerifier(row.packedType), nullptr) << row.extension;
        // Extensions are matched whatever their case; a longer one is another extension.
        std::string upper = std::string("UPPER") + row.extension;
        // The cast to u8 matters because toupper is undefined for negative values other than EOF,
        // which a plain char can hold.
        for (char& c : upper)
            c = char(std::toupper(u8(c)));
        // The very same object is expected, not just another one of the same type.
        EXPECT_EQ(FindPacker(SourceFile(upper, {})), packer) << row.extension;
        EXPECT_EQ(FindPacker(SourceFile(std::string("longer") + row.extension + "x", {})), nullptr)
            << row.extension;
    }
}

TEST_F(ProcessorRegistry, UnknownAndDroppedTypesAnswerNothing)
{
    for (const char* name : {"notes.txt", "setup.exe", "sample.korb", "picture.tif", "noextension", "a.png"})
    {
        // An unknown extension is answered with null and not with an exception, so callers have to
        // test the result.
        const CItemPtr item = SourceFile(name, {});
        EXPECT_EQ(FindVerifier(item), nullptr) << name;
        EXPECT_EQ(FindPacker(item), nullptr) << name;
    }
    // Packed types no packer writes: TIFF, the unused codes, codes beyond the table.
    for (u32 packedType : {0u, 8u, 24u, 25u, 28u, 44u, 0xFFFFFFFFu})
        EXPECT_EQ(FindPackedDataVerifier(packedType), nullptr) << packedType;
}

TEST_F(ProcessorRegistry, SharesOneVerifierForPackedSamplesAndTheLumenVerifierForSourceAndPackedData)
{
    IFileTypeVerifier* korb = FindPackedDataVerifier(kPackedTypeKORB);
    EXPECT_NE(dynamic_cast<CKORBPackedFileVerifier*>(korb), nullptr);
    // Both extensions share packed type 11 in the table above, yet each source format has its own
    // verifier.
    EXPECT_NE(dynamic_cast<CAIFFFileVerifier*>(FindVerifier(SourceFile("a.aif", {}))), nullptr);
    EXPECT_NE(dynamic_cast<CWAVEFileVerifier*>(FindVerifier(SourceFile("a.wav", {}))), nullptr);

    const CItemPtr lumen = SourceFile("preset.lmn", {});
    IFileTypeVerifier* lumenVerifier = FindVerifier(lumen);
    EXPECT_NE(dynamic_cast<CLMNPatchFileTypeVerifier*>(lumenVerifier), nullptr);
    // One object checks both the source and the packed form, whereas packing goes to a patch
    // processor.
    EXPECT_EQ(FindPackedDataVerifier(kPackedTypeLumenPatch), lumenVerifier);
    EXPECT_NE(dynamic_cast<CPatchFileTypeProcessor*>(FindPacker(lumen)), nullptr);
}

TEST_F(ProcessorRegistry, IsBuiltOnceAndKeepsItsProcessors)
{
    const CItemPtr item = SourceFile("song.tns", {});
    IFileTypePacker* packer = FindPacker(item);
    IFileTypeVerifier* verifier = FindVerifier(item);
    // A second build must leave the objects in place, or pointers fetched before it would no
    // longer match those fetched after it.
    NSVantlePacking::BuildProcessorRegistry();
    EXPECT_EQ(FindPacker(item), packer);
    EXPECT_EQ(FindVerifier(item), verifier);
    // A processor serves as its own source verifier.
    EXPECT_EQ(dynamic_cast<IFileTypeVerifier*>(packer), verifier);
}
} // namespace
