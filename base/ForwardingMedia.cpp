/*
 * Passes writes on to the wrapped media, provided it was handed over as writable.
 */
#include "base/ForwardingMedia.h"

#include "base/ExceptionClasses.h"
#include "base/Throw.h"

namespace NSFerrant
{
void CForwardingMedia::Write(i64 offset, i64 size, const void* source)
{
    // Stays null after construction from a const media.
    if (fWritableInner == nullptr)
        NSQuorral::Throw<NSQuorral::XIllegalCallSequence>();
    fWritableInner->Write(offset, size, source);
}
} // namespace NSFerrant
