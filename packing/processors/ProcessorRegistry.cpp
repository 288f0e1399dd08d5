/*
 * Fills two maps from one table: file types lead to the verifier and packer of source files, and
 * packed type numbers lead to the verifier of packed data. A lookup that finds its map empty
 * builds the table first, so callers need no set-up call. The processor instances belong to a
 * static owner inside RegisterTable, while the maps and all lookup results are plain pointers to
 * them.
 */
#include "packing/processors/ProcessorRegistry.h"

#include "content/package/PackedFileTypes.h"
#include "media/IFFChunk.h"
#include "packing/processors/CopiedFileProcessors.h"
#include "packing/processors/GramolaPatchProcessor.h"
#include "packing/processors/K42SongProcessors.h"
#include "packing/processors/PatchProcessors.h"
#include "packing/processors/SampleProcessors.h"
#include "packing/processors/SongProcessors.h"

#include <map>
#include <memory>
#include <vector>

using NSFileLibSupport::SFileTypeDescriptor;

namespace
{
// The type code alone is the key: two descriptors with the same code are one entry even if their
// extensions differ. This order is also the order in which FindProcessors tries the types.
struct TTypeCodeOrder
{
    bool operator()(const SFileTypeDescriptor& a, const SFileTypeDescriptor& b) const
    {
        return a.typeCode < b.typeCode;
    }
};

// The map is created on the first call, so it exists whenever a registration or a lookup reaches
// it, regardless of the order in which source files are initialised.
std::map<SFileTypeDescriptor, NSVantlePacking::TFileTypeProcessors, TTypeCodeOrder>& SourceProcessors()
{
    static std::map<SFileTypeDescriptor, NSVantlePacking::TFileTypeProcessors, TTypeCodeOrder> map;
    return map;
}

std::map<i32, IFileTypeVerifier*>& PackedDataVerifiers()
{
    static std::map<i32, IFileTypeVerifier*> map;
    return map;
}

// The processor instances: made once, on the first build, and destroyed at process exit.
struct TProcessors
{
    // Converting the unique_ptr to shared_ptr<void> keeps the deleter of the concrete class, so
    // processors of unrelated types can share one vector and are still destroyed as what they are.
    template <class TProcessor, class... TArguments> TProcessor* Make(TArguments... arguments)
    {
        auto processor = std::make_unique<TProcessor>(arguments...);
        // Taken before the move below, which leaves the unique_ptr empty.
        TProcessor* made = processor.get();
        fOwned.push_back(std::shared_ptr<void>(std::move(processor)));
        return made;
    }

    std::vector<std::shared_ptr<void>> fOwned;
};

// A row whose source verifier and packed-data verifier are the packer's own instance.
template <class TProcessor> void RegisterProcessor(const char* extensions, const char (&typeCode)[5], TProcessor* processor)
{
    // The array of five admits exactly four characters and the terminator, so a shorter code must
    // be padded with blanks as "PAd " is; "PAd" would not compile.
    NSVantlePacking::RegisterFileType(NSFileLibSupport::MakeFileTypeDescriptor(extensions, NSFerrant::MakeFourCC(typeCode)),
                                      processor, processor, processor);
}

void RegisterTable()
{
    // Static because the maps store raw pointers: the instances have to outlive this call.
    static TProcessors processors;
    TProcessors& p = processors;
    // The form type defaults to PTCH, so a row names a form only where it differs.
    const auto patch = [&p](u32 packedType, NSFerrant::TFourCC form = kFourCC_PTCH)
    { return p.Make<CPatchFileTypeProcessor>(packedType, form); };
    const auto k42 = [&p](u32 packedType) { return p.Make<CK42SongFileTypeProcessor>(packedType); };
    const auto k42Demo = [&p](u32 packedType) { return p.Make<CK42DemoSongFileTypeProcessor>(packedType); };
    const auto kiv = [&p](u32 packedType) { return p.Make<CKIVFileTypeProcessor>(packedType); };
    // Shared by the AIFF and WAVE rows, whose source files need different verifiers but whose
    // packed data is checked alike. Should both packers report one packed type, it makes no
    // difference which row's entry is kept.
    auto* korb = p.Make<CKORBPackedFileVerifier>();
    auto* lumen = p.Make<CLMNPatchFileTypeVerifier>();
    using NSFileLibSupport::MakeFileTypeDescriptor;
    using NSFerrant::MakeFourCC;
    using NSVantlePacking::RegisterFileType;

    RegisterProcessor(".pad", "PAd ", p.Make<CRawFileTypeProcessor>(kPackedTypeRaw));
    RegisterFileType(MakeFileTypeDescriptor(".aif;.aiff", MakeFourCC("AIFF")), p.Make<CAIFFFileVerifier>(),
                     p.Make<CAIFFFileTypePacker>(), korb);
    RegisterFileType(MakeFileTypeDescriptor(".wav;.wave", MakeFourCC("WAVE")), p.Make<CWAVEFileVerifier>(),
                     p.Make<CWAVEFileTypePacker>(), korb);
    RegisterProcessor(".jpeg;.jpg", "JPEG", p.Make<CJPEGFileTypeProcessor>());
    RegisterProcessor(".mid;.midi", "Midi", p.Make<CMIDIFileTypeProcessor>());
    RegisterProcessor(".tessaro", "TsRo", k42(kPackedTypeTessaroSong));
    RegisterProcessor(".tsndemo", "TSoD", k42Demo(kPackedTypeTessaroDemoSong));
    RegisterProcessor(".tei", "TIsn", k42(kPackedTypeTeiSong));
    RegisterProcessor(".teidemo", "TIsD", k42Demo(kPackedTypeTeiDemoSong));
    RegisterProcessor(".telt", "TLsn", k42(kPackedTypeTeltSong));
    RegisterProcessor(".teltdemo", "TLsD", k42Demo(kPackedTypeTeltDemoSong));
    RegisterProcessor(".tns", "TNS ", p.Make<CTNSFileTypeProcessor>());
    RegisterProcessor(".tps", "TPS ", p.Make<CPublishedSongFileTypeProcessor>());
    RegisterProcessor(".dicta", "=Dic", k42(kPackedTypeDictaSong));
    RegisterProcessor(".dicdemo", "DicD", k42Demo(kPackedTypeDictaDemoSong));
    RegisterProcessor(".tee", "TEsn", k42(kPackedTypeTeeSong));
    RegisterProcessor(".teedemo", "TEsD", k42Demo(kPackedTypeTeeDemoSong));
    RegisterProcessor(".tltd", "TLtd", k42(kPackedTypeTltdSong));
    RegisterProcessor(".cpw", "CPSO", kiv(kPackedTypeChopwell));
    RegisterProcessor(".kv2;.kiv2", "KIV2", kiv(kPackedTypeKIV2));
    RegisterProcessor(".kiv", "KIV ", kiv(kPackedTypeKIV));
    RegisterProcessor(".sf2", "SFnt", p.Make<CSoundFontFileTypeProcessor>());
    RegisterProcessor(".shuf", "SHUF", p.Make<CGroovePatchFileTypeProcessor>());
    RegisterProcessor(".crv", "CRV ", patch(kPackedTypeCarvelPatch));
    RegisterProcessor(".yw6", "YW6 ", patch(kPackedTypeYowlPatch));
    RegisterProcessor(".hw7", "HW7 ", patch(kPackedTypeHallwickPatch));
    RegisterProcessor(".pln", "PLN ", patch(kPackedTypePellinPatch));
    RegisterProcessor(".otl", "OTL ", patch(kPackedTypeOstrelPatch));
    RegisterProcessor(".brd", "BRD ", patch(kPackedTypeBraiderPatch));
    RegisterProcessor(".tbp", "TBP ", patch(kPackedTypeTamborinPatch));
    RegisterProcessor(".lkn", "LKin", patch(kPackedTypeLoopkinPatch));
    RegisterProcessor(".ond", "OND ", patch(kPackedTypeOndelPatch));
    RegisterProcessor(".vesk", "Vesk", patch(kPackedTypeVeskPatch));
    // The patch processor serves here as packer alone. Its own Verify would accept a PTCH form
    // without an LMNP chunk, so the Lumen verifier stands on both the source and the packed side.
    RegisterFileType(MakeFileTypeDescriptor(".lmn", MakeFourCC("LMN ")), lumen, patch(kPackedTypeLumenPatch), lumen);
    RegisterProcessor(".brk", "TPCk", patch(kPackedTypeBrakkaPatch));
    // The form type given here is both the one required when reading and the one written when
    // packing, so a PTCH form under this type is rejected.
    RegisterProcessor(".brkd", "TPCd", patch(kPackedTypeBrakkaDrumPatch, kFourCC_TPDP));
    RegisterProcessor(".snapjaw", "SNP ", patch(kPackedTypeSnapjawPatch));
    RegisterProcessor(".tapline", "TAP ", patch(kPackedTypeTaplinePatch));
    RegisterProcessor(".pestlar", "PES ", patch(kPackedTypePestlarPatch));
    RegisterProcessor(".gmpatch", "GMPA", p.Make<CGramolaDevicePatchProcessor>(kPackedTypeGramolaPatch));
}

} // namespace

namespace NSVantlePacking
{
void BuildProcessorRegistry()
{
    // Running the table again would leave the existing map entries alone but add a second,
    // unreachable set of instances to the owner.
    static bool built = false;
    if (built)
        return;
    built = true;
    RegisterTable();
}

void RegisterFileType(SFileTypeDescriptor type, IFileTypeVerifier* verifier, IFileTypePacker* packer,
                      IFileTypeVerifier* packedDataVerifier)
{
    // The two maps are filled independently. A new type code whose packer reports a packed type
    // already present gets its own source entry, while the earlier packed-data verifier stays.
    SourceProcessors().emplace(type, TFileTypeProcessors{verifier, packer});
    // The packer must not be null, since its packed type is the key. The cast to i32 turns values
    // above 0x7FFFFFFF negative, which does no harm because FindPackedDataVerifier casts the same
    // way.
    PackedDataVerifiers().emplace(i32(packer->GetPackedType()), packedDataVerifier);
}

const TFileTypeProcessors* FindProcessors(const CItemPtr& item)
{
    const auto& map = SourceProcessors();
    // Empty stands for not built yet, which holds as long as the table's own rows are the first
    // registrations. The reference taken above sees the entries the build adds.
    if (map.empty())
        BuildProcessorRegistry();
    // The address of a map element is handed out; std::map does not move its elements when others
    // are inserted, so it stays valid.
    for (const auto& [type, processors] : map)
        if (item->IsOfType(type))
            return &processors;
    return nullptr;
}

IFileTypeVerifier* FindVerifier(const CItemPtr& item)
{
    const TFileTypeProcessors* processors = FindProcessors(item);
    return processors != nullptr ? processors->fVerifier : nullptr;
}

// Null for an unregistered type, which PackFileToMedia accepts and answers with 0 bytes written.
IFileTypePacker* FindPacker(const CItemPtr& item)
{
    const TFileTypeProcessors* processors = FindProcessors(item);
    return processors != nullptr ? processors->fPacker : nullptr;
}

IFileTypeVerifier* FindPackedDataVerifier(u32 packedType)
{
    std::map<i32, IFileTypeVerifier*>& map = PackedDataVerifiers();
    // Tested here as well, because packed data may be looked up before any source file has been.
    if (map.empty())
        BuildProcessorRegistry();
    const auto found = map.find(i32(packedType));
    return found == map.end() ? nullptr : found->second;
}
} // namespace NSVantlePacking
