/*
 * Moves bytes between callers and byte stores at absolute offsets, with a cursor layered on top by
 * free functions. The memory store grows on writes past its end and refuses reads there. A window
 * works out its bounds and its place in the outermost media once, at construction, and then
 * forwards each read or write there directly. The free functions move a cursor only after the
 * transfer has returned, so an exception leaves it where it was. A window's cursor and its
 * parent's run apart until PropagatePosition is called.
 */
#include "base/Media.h"

#include "base/ByteOrder.h"
#include "base/Throw.h"
#include "base/ExceptionClasses.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace NSFerrant
{
namespace
{
constexpr i64 kLargestSize = std::numeric_limits<i64>::max();

// True when [offset, offset + size) is a valid range inside [0, limit), without overflow.
bool RangeFits(i64 offset, i64 size, i64 limit)
{
    // With limit 10 and offset 8, size 3 fails because only 2 bytes remain. An empty range at
    // offset 10 still fits.
    return offset >= 0 && size >= 0 && offset <= limit && size <= limit - offset;
}

// True when [offset, offset + size) lies inside [first, end), without overflow.
bool RangeWithin(i64 offset, i64 size, i64 first, i64 end)
{
    // When first lies beyond end, as for nested windows that do not overlap, no offset passes, not
    // even with size 0.
    return size >= 0 && offset >= first && offset <= end && size <= end - offset;
}
} // namespace

COwnedMemoryMedia::COwnedMemoryMedia(i64 capacity)
{
    // This only reserves memory: GetSize stays 0 until something is written.
    if (capacity > 0)
        fBytes.reserve(size_t(capacity));
}

COwnedMemoryMedia::COwnedMemoryMedia(i64 size, const void* bytes)
{
    // With a size below 1 the media stays empty and the pointer is not used.
    if (size >= 1)
    {
        const u8* first = static_cast<const u8*>(bytes);
        fBytes.assign(first, first + size);
    }
}

COwnedMemoryMedia::COwnedMemoryMedia(std::vector<u8> bytes) : fBytes(std::move(bytes))
{
}

void COwnedMemoryMedia::Read(i64 offset, i64 size, void* destination) const
{
    // Empty reads return before the range check, so they succeed at any offset.
    if (size < 1)
        return;
    // Callers never read outside the bytes; refuse rather than touch memory beyond them.
    if (!RangeFits(offset, size, i64(fBytes.size())))
        NSQuorral::Throw<NSQuorral::XRead>();
    std::memcpy(destination, fBytes.data() + offset, size_t(size));
}

void COwnedMemoryMedia::Write(i64 offset, i64 size, const void* source)
{
    if (size < 1)
        return;
    // This test must come first: with a negative offset the subtraction below would overflow.
    if (offset < 0)
        NSQuorral::Throw<NSQuorral::XWrite>();
    if (size > kLargestSize - offset)
        NSQuorral::Throw(std::length_error("vector<T> too long"));
    // Growing may move the bytes, so data() is called only afterwards. Writing 4 bytes at offset
    // 10 of a 6-byte media makes it 14 bytes long, with zeros at 6 to 9.
    GrowToHold(offset + size);
    std::memcpy(fBytes.data() + offset, source, size_t(size));
}

i64 COwnedMemoryMedia::GetSize() const
{
    return i64(fBytes.size());
}

// Reserves ahead of need (the largest of 1.5 times the shortfall, a quarter of the capacity and
// 100 bytes), so that many small appends cost amortised constant time per byte.
void COwnedMemoryMedia::GrowToHold(i64 size)
{
    const i64 capacity = i64(fBytes.capacity());
    if (size > capacity)
    {
        const i64 shortfall = size - capacity;
        const i64 maxGrowth = kLargestSize - capacity;
        // shortfall + shortfall / 2 is (shortfall x 3) >> 1 without the overflow.
        if (shortfall > maxGrowth - (shortfall >> 1))
            NSQuorral::Throw(std::length_error("vector<T> too long"));
        // With capacity 1000 and size 1010 the shortfall is 10, so the candidates are 15, 250 and
        // 100, and the new capacity asked for is 1250.
        const i64 growth = std::max(shortfall + (shortfall >> 1), std::max(capacity >> 2, i64(100)));
        // The comparison with maxGrowth comes first, so that capacity + growth cannot overflow in
        // the second one.
        if (growth > maxGrowth || u64(capacity + growth) > fBytes.max_size())
            NSQuorral::Throw(std::length_error("vector<T> too long"));
        fBytes.reserve(size_t(capacity + growth));
    }
    // A write that ends inside the present bytes leaves the size alone; nothing here shrinks it.
    if (size > i64(fBytes.size()))
        fBytes.resize(size_t(size), 0);
}

CPartialMedia::CPartialMedia(const CMedia& readOnlyParent, i64 offset, i64 length)
    : fReadOnlyParent(&readOnlyParent), fOffset(offset), fLength(length)
{
    fPosition = readOnlyParent.fPosition - offset;
    ComposeWithParent();
}

CPartialMedia::CPartialMedia(CMedia* writableParent, i64 offset, i64 length)
    : fWritableParent(writableParent), fOffset(offset), fLength(length)
{
    fPosition = writableParent->fPosition - offset;
    ComposeWithParent();
}

// Reading through d windows one after the other costs d calls a read; a chunk file nested
// deeply would take time quadratic in its depth to walk. The readable range of a chain is the
// intersection of its read-only windows' ranges, so checking it once here is the same as
// checking every window in turn.
void CPartialMedia::ComposeWithParent()
{
    fOutermost = &Parent();
    fWritableOutermost = fWritableParent;
    fOutermostOffset = fOffset;
    if (const auto* window = dynamic_cast<const CPartialMedia*>(fOutermost))
    {
        // The parent window has already composed its own chain, so one step reaches the outermost
        // media. For a window at offset 10 of a window at offset 100, offset 5 here becomes 115
        // there.
        fOutermost = window->fOutermost;
        fWritableOutermost = fWritableParent ? window->fWritableOutermost : nullptr;
        fOutermostOffset += window->fOutermostOffset;
        if (window->fBounded)
        {
            fBounded = true;
            // The parent's range is restated in this window's offsets: readable from 0 to 50
            // there, with fOffset 10, is -10 to 40 here.
            fFirstReadable = window->fFirstReadable - fOffset;
            fEndReadable = window->fEndReadable - fOffset;
        }
    }
    if (fReadOnlyParent)
    {
        // A read-only link also applies its own length: -10 to 40 cut to a length of 30 leaves 0
        // to 30. A writable link adds no limit and keeps the inherited range as it is.
        fFirstReadable = fBounded ? std::max(fFirstReadable, i64(0)) : 0;
        fEndReadable = fBounded ? std::min(fEndReadable, fLength) : fLength;
        // Set last, because the two lines above use the flag to tell whether a range was
        // inherited.
        fBounded = true;
    }
}

CPartialMedia::~CPartialMedia()
{
    fWritableParent = nullptr;
    fReadOnlyParent = nullptr;
}

const CMedia& CPartialMedia::Parent() const
{
    return fWritableParent ? *fWritableParent : *fReadOnlyParent;
}

void CPartialMedia::Read(i64 offset, i64 size, void* destination) const
{
    // Unlike the memory store, a bounded window checks empty reads too, and throws when their
    // offset is outside the range.
    if (fBounded && !RangeWithin(offset, size, fFirstReadable, fEndReadable))
        NSQuorral::Throw<NSQuorral::XRead>();
    fOutermost->Read(offset + fOutermostOffset, size, destination);
}

void CPartialMedia::Write(i64 offset, i64 size, const void* source)
{
    // Null as soon as one link of the chain is read-only, so a window made from a pointer to a
    // read-only window throws here as well.
    if (!fWritableOutermost)
        NSQuorral::Throw<NSQuorral::XIllegalCallSequence>();
    fWritableOutermost->Write(offset + fOutermostOffset, size, source);
}

i64 CPartialMedia::GetSize() const
{
    if (fLength != kOpenEnded)
        return fLength;
    // Computed on each call, so the size follows a parent that grows. It asks the direct parent,
    // because fOffset counts from there and not from the outermost media.
    return Parent().GetSize() - fOffset;
}

void CPartialMedia::PropagatePosition(bool recursive)
{
    // The const_cast serves to move the cursor only; no bytes of a read-only parent change.
    CMedia* parent = fWritableParent ? fWritableParent : const_cast<CMedia*>(fReadOnlyParent);
    // The reverse of the constructor's subtraction: position 34 in a window at offset 100 puts the
    // parent at 134.
    parent->fPosition = fPosition + fOffset;
    if (recursive)
    {
        // The cast gives null for a media that is not a window, which ends the walk.
        if (auto* childParent = dynamic_cast<CABCChildMedia*>(parent))
            childParent->PropagatePosition(true);
    }
}

void ReadBytesAt(CMedia& media, i64 offset, i64 size, void* destination)
{
    media.Read(offset, size, destination);
    media.fPosition = offset + size;
}

void ReadBytes(CMedia& media, i64 size, void* destination)
{
    media.Read(media.fPosition, size, destination);
    media.fPosition += size;
}

void WriteBytes(CMedia& media, i64 size, const void* source)
{
    media.Write(media.fPosition, size, source);
    media.fPosition += size;
}

u8 ReadU8(CMedia& media)
{
    u8 value = 0;
    ReadBytes(media, 1, &value);
    return value;
}

u32 ReadU32BE(CMedia& media)
{
    u8 bytes[4];
    ReadBytes(media, 4, bytes);
    return NSByteOrder::ReadBE32(bytes);
}

void WriteU8(CMedia& media, u8 value)
{
    WriteBytes(media, 1, &value);
}

void WriteU32BE(CMedia& media, u32 value)
{
    u8 bytes[4];
    NSByteOrder::WriteBE32(bytes, value);
    WriteBytes(media, 4, bytes);
}

i64 GetBytesLeft(const CMedia& media)
{
    return std::max(media.GetSize() - media.fPosition, i64(0));
}

void CopyBytes(CMedia& destination, i64 count, CMedia& source, i64 chunkSize)
{
    if (count <= 0)
        return;
    // A chunk size of 0 would make every step copy nothing and the loop below would never end.
    // Copies of no bytes have already returned, whatever their chunk size.
    if (chunkSize < 1)
        NSQuorral::Throw(std::invalid_argument("CopyBytes needs a chunk size of at least 1"));
    const i64 bufferSize = std::min(chunkSize, count);
    const std::unique_ptr<u8[]> buffer(new u8[size_t(bufferSize)]);
    // The cursors are kept in locals until the end. If a later chunk throws, both media keep their
    // old positions, but the chunks already written stay in the destination.
    i64 sourcePosition = source.fPosition;
    i64 destinationPosition = destination.fPosition;
    for (i64 copied = 0; copied < count;)
    {
        // Copying 10 bytes with a chunk size of 4 moves 4, 4 and then 2.
        const i64 n = std::min(count - copied, bufferSize);
        source.Read(sourcePosition, n, buffer.get());
        destination.Write(destinationPosition, n, buffer.get());
        sourcePosition += n;
        destinationPosition += n;
        copied += n;
    }
    source.fPosition = sourcePosition;
    destination.fPosition = destinationPosition;
}
} // namespace NSFerrant
