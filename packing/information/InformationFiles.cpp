/*
 * Recognises the files that describe a package by name alone and reads the plain texts among them.
 * To classify an entry, its display name is put in capitals and compared with a small table;
 * content plays no part. To read one, the resolved item is opened and its media goes through
 * decoding, cutting and trimming in turn.
 */
#include "packing/information/InformationFiles.h"

#include "base/Quorral.h"
#include "base/TextCase.h"
#include "base/TextConversions.h"
#include "base/Throw.h"
#include "base/Media.h"
#include "packing/information/InfoText.h"
#include "packing/job/SourceNode.h"
#include "packing/information/TextEncoding.h"

#include <string>

namespace NSVantlePacking
{
EInformationFile ClassifyInformationFileName(const NSTextPackage::TUTF16String& fileName)
{
    struct TSpecialName
    {
        NSTextPackage::TUTF16String fName;
        EInformationFile fKind;
    };
    // Widened once: every entry of the folder is classified.
    static const TSpecialName kNames[] = {
        {NSTextPackage::ASCIIToUTF16("NAME.TXT", 0), kNameFile},
        {NSTextPackage::ASCIIToUTF16("URL.TXT", 0), kURLFile},
        {NSTextPackage::ASCIIToUTF16("COMMENTS.TXT", 0), kCommentsFile},
        {NSTextPackage::ASCIIToUTF16("COPYRIGHT.TXT", 0), kCopyrightFile},
        {NSTextPackage::ASCIIToUTF16("VERSION.TXT", 0), kVersionFile},
        {NSTextPackage::ASCIIToUTF16("INFO.TXT", 0), kInfoFile},
        {NSTextPackage::ASCIIToUTF16(kSplashFileName, 0), kSplashFile},
    };
    // The table holds capitals, so one conversion makes plain equality enough: "Info.txt" becomes
    // "INFO.TXT" and gives kInfoFile.
    const NSTextPackage::TUTF16String name = NSTextPackage::ToUpper(fileName);
    for (const TSpecialName& special : kNames)
        if (name == special.fName)
            return special.fKind;
    return kNotInformationFile;
}

EInformationFile ClassifyInformationFile(const CSourceNode& node)
{
    return ClassifyInformationFileName(node.GetDisplayName());
}

NSTextPackage::TUTF16String ReadTextFile(const CSourceNode& node)
{
    const std::shared_ptr<NSFerrant::CMedia> media = node.fResolvedItem->OpenMedia();
    if (!media)
        NSQuorral::Throw<NSQuorral::XOpen>();
    // Trimming comes after the cut at the end-of-file character, so line breaks just before that
    // character go too.
    return TrimText(ReadInformationText(*media, kTextWindowsLatin));
}
} // namespace NSVantlePacking
