/*
 * Builds the phrases that tell a user why a pack stopped, either from an exception or from a file
 * that refused to be replaced. An exception is first classified into a numeric kind, the kind is
 * turned into words, and the object the exception names is added in quotation marks when there is
 * one. A refusal is turned into a clause that follows the quoted path. Both results are fragments
 * without a capital or a full stop, so that a longer sentence can take them in.
 */
#include "packing/phases/UnexpectedFailures.h"

#include "base/Quorral.h"
#include "base/TextConversions.h"

namespace NSVantlePacking
{
namespace
{
// Each phrase brings its own article, so that " at " and a quoted name can follow it directly.
// Kinds that a user could not tell apart share one phrase: overflow, underflow and range errors
// all give "a number out of range". A kind without a case of its own still gets words from the
// default.
const char* KindInWords(u32 kind)
{
    switch (kind)
    {
    case NSQuorral::kFailureCode_BadAlloc:
        return "a lack of memory";
    case NSQuorral::kFailureCode_RuntimeError_ReadFailure:
        return "a read failure";
    case NSQuorral::kFailureCode_RuntimeError_WriteFailure:
        return "a write failure";
    case NSQuorral::kFailureCode_RuntimeError_OutOfSpace:
        return "a lack of disk space";
    case NSQuorral::kFailureCode_RuntimeError_OutOfItems:
        return "a lack of file handles";
    case NSQuorral::kFailureCode_RuntimeError_Create:
        return "a file that could not be made";
    case NSQuorral::kFailureCode_RuntimeError_Open:
        return "a file that could not be opened";
    case NSQuorral::kFailureCode_RuntimeError_Close:
        return "a file that could not be closed";
    case NSQuorral::kFailureCode_RuntimeError_Delete:
        return "a file that could not be deleted";
    case NSQuorral::kFailureCode_RuntimeError_ResolveFailure:
        return "a shortcut that could not be resolved";
    case NSQuorral::kFailureCode_RuntimeError_NotFound:
        return "a file or folder that could not be found";
    case NSQuorral::kFailureCode_RuntimeError_AlreadyExists:
        return "a file that already exists";
    case NSQuorral::kFailureCode_RuntimeError_Permission:
        return "a refused access";
    case NSQuorral::kFailureCode_RuntimeError_Locked:
        return "a locked file";
    case NSQuorral::kFailureCode_RuntimeError_ReadOnly:
        return "a read-only file";
    case NSQuorral::kFailureCode_RuntimeError_NotReady:
        return "a drive that is not ready";
    case NSQuorral::kFailureCode_RuntimeError_Timeout:
        return "a timeout";
    case NSQuorral::kFailureCode_RuntimeError_FormatViolation:
        return "a bad format";
    case NSQuorral::kFailureCode_RuntimeError_UnsupportedFormat:
        return "an unsupported format";
    case NSQuorral::kFailureCode_RuntimeError_VersionTooOld:
        return "a version too old";
    case NSQuorral::kFailureCode_RuntimeError_VersionTooNew:
        return "a version too new";
    case NSQuorral::kFailureCode_RuntimeError_Overflow:
    case NSQuorral::kFailureCode_RuntimeError_Underflow:
    case NSQuorral::kFailureCode_RuntimeError_RangeError:
        return "a number out of range";
    case NSQuorral::kFailureCode_LogicError:
    case NSQuorral::kFailureCode_LogicError_Domain:
    case NSQuorral::kFailureCode_LogicError_InvalidArgument:
    case NSQuorral::kFailureCode_LogicError_Length:
    case NSQuorral::kFailureCode_LogicError_OutOfRange:
    case NSQuorral::kFailureCode_LogicError_IllegalCallSequence:
    case NSQuorral::kFailureCode_LogicError_InvariantCorrupt:
        return "an internal error";
    default:
        return "an unknown failure";
    }
}

// Each answer is a full clause, as it comes after "as " in the sentence. Only an open file and a
// read-only one get a cause of their own; the other refusals share the general clause at the end,
// which also serves a value outside the listed ones.
const char* RefusalInWords(EFileRefusal refusal)
{
    switch (refusal)
    {
    case EFileRefusal::kOpenElsewhere:
        return "it is open in another program";
    case EFileRefusal::kReadOnly:
        return "it is read-only";
    case EFileRefusal::kNone:
    case EFileRefusal::kAccessRefused:
    case EFileRefusal::kFolderRefuses:
        break;
    }
    return "access to it is refused";
}

// The escapes are the UTF-8 bytes of the curly quotation marks “ and ”, so the result does not
// depend on the encoding of the source file.
NSTextPackage::TUTF16String Quoted(const NSTextPackage::TUTF16String& text)
{
    return NSTextPackage::FromUTF8("\xE2\x80\x9C") + text + NSTextPackage::FromUTF8("\xE2\x80\x9D");
}
} // namespace

NSTextPackage::TUTF16String DescribeUnexpectedFailure(const std::exception* failure)
{
    // A null failure has no exception to classify. Its code has no case in KindInWords and so
    // gives "an unknown failure".
    if (failure == nullptr)
        return NSTextPackage::FromUTF8(KindInWords(NSQuorral::kFailureCode_NonQuorralException));
    const NSQuorral::TClassification kind = NSQuorral::ClassifyException(*failure);
    NSTextPackage::TUTF16String words = NSTextPackage::FromUTF8(KindInWords(kind.fKind));
    // Memory runs out for the process: the file it was reading then is not at fault.
    if (kind.fKind == NSQuorral::kFailureCode_BadAlloc)
        return words;
    // The object's name is read from the body of the exception and taken as UTF-8.
    const NSQuorral::TPropertyValue object =
        NSQuorral::GetProperty(NSQuorral::GetExceptionBody(*failure), NSQuorral::GetTargetObjectIDKey());
    // A missing or empty name leaves the kind alone, for example "a locked file", instead of
    // ending in " at " and empty quotation marks.
    if (object.GetText() != nullptr && *object.GetText() != 0)
        words += NSTextPackage::FromUTF8(" at ") + Quoted(NSTextPackage::FromUTF8(object.GetText()));
    return words;
}

// The path is quoted as given, and the words around it carry their own spaces and comma. For a
// file open elsewhere the phrase ends in "which cannot be replaced as it is open in another
// program".
NSTextPackage::TUTF16String DescribeFileNotReplaced(const NSTextPackage::TUTF16String& path, EFileRefusal refusal)
{
    return NSTextPackage::FromUTF8("the file ") + Quoted(path) +
           NSTextPackage::FromUTF8(", which cannot be replaced as ") +
           NSTextPackage::FromUTF8(RefusalInWords(refusal));
}
} // namespace NSVantlePacking
