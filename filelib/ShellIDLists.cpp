/*
 * Walks, measures, copies and joins shell id lists as plain bytes, and reads the names of their
 * ids from a folder object. The walks step from one id's byte count to the next until they meet a
 * zero count, so a list must be non-null and properly terminated. The copying functions measure
 * first, allocate once through the caller's allocator and leave the new list to the caller to
 * free.
 */
#include "filelib/ShellIDLists.h"

#include "base/TextCompare.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "filelib/ShellErrors.h"

#include <shlwapi.h>

#include <cstring>
#include <new>

namespace NSFerrant
{
namespace
{
constexpr u64 kTerminatorBytes = sizeof(u16);

// Copied out bytewise because an id may have an odd length, which leaves the next count unaligned.
u16 IDByteCount(const u8* id)
{
    u16 count;
    std::memcpy(&count, id, sizeof(count));
    return count;
}

// Bytes of the ids before the terminator.
u64 GetIDBytes(LPCITEMIDLIST list)
{
    // Ids of 20 and 26 bytes give 46; GetItemIDListSize adds the terminator and answers 48.
    const u8* start = reinterpret_cast<const u8*>(list);
    const u8* id = start;
    while (u16 count = IDByteCount(id))
        id += count;
    return u64(id - start);
}

LPITEMIDLIST Allocate(u64 bytes, IMalloc* allocator)
{
    void* memory = allocator->Alloc(bytes);
    if (!memory)
        ThrowShellFailure(std::bad_alloc(), NSQuorral::TFixedName());
    return static_cast<LPITEMIDLIST>(memory);
}
} // namespace

u32 CountItemIDs(LPCITEMIDLIST list)
{
    u32 count = 0;
    for (const u8* id = reinterpret_cast<const u8*>(list); u16 bytes = IDByteCount(id); id += bytes)
        ++count;
    return count;
}

u64 GetItemIDListSize(LPCITEMIDLIST list)
{
    return GetIDBytes(list) + kTerminatorBytes;
}

bool AreItemIDListsIdentical(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    const u64 size = GetItemIDListSize(a);
    // Comparing the sizes first keeps memcmp inside both lists. Two lists with different bytes may
    // still lead to the same object.
    return size == GetItemIDListSize(b) && std::memcmp(a, b, size) == 0;
}

LPITEMIDLIST CloneItemIDList(LPCITEMIDLIST list, IMalloc* allocator)
{
    const u64 size = GetItemIDListSize(list);
    LPITEMIDLIST copy = Allocate(size, allocator);
    std::memcpy(copy, list, size);
    return copy;
}

LPITEMIDLIST CombineItemIDLists(LPCITEMIDLIST first, LPCITEMIDLIST second, IMalloc* allocator)
{
    const u64 firstBytes = GetIDBytes(first);
    const u64 secondSize = GetItemIDListSize(second);
    LPITEMIDLIST combined = Allocate(firstBytes + secondSize, allocator);
    // The second list overwrites the place of the first one's terminator and brings its own: 20
    // bytes of ids joined with a list of 14 + 2 bytes take 36.
    std::memcpy(combined, first, firstBytes);
    std::memcpy(reinterpret_cast<u8*>(combined) + firstBytes, second, secondSize);
    return combined;
}

LPITEMIDLIST CloneParentItemIDList(LPCITEMIDLIST list, IMalloc* allocator)
{
    LPITEMIDLIST copy = CloneItemIDList(list, allocator);
    const u8* last = reinterpret_cast<const u8*>(FindLastItemID(copy));
    const u16 terminator = 0;
    // A zero count over the last id's count ends the list there; the block keeps its full size. In
    // an empty list this writes zero over the zero already there.
    std::memcpy(const_cast<u8*>(last), &terminator, sizeof(terminator));
    return copy;
}

LPCITEMIDLIST FindLastItemID(LPCITEMIDLIST list)
{
    const u8* id = reinterpret_cast<const u8*>(list);
    const u8* last = id;
    while (u16 count = IDByteCount(id))
    {
        last = id;
        id += count;
    }
    // Points into the given list, so it lives only as long as that list and is not freed on its
    // own.
    return reinterpret_cast<LPCITEMIDLIST>(last);
}

NSTextPackage::TUTF16String GetDisplayNameOf(u32 flags, IShellFolder* folder, LPCITEMIDLIST id)
{
    STRRET name = {};
    if (FAILED(folder->GetDisplayNameOf(id, flags, &name)))
        return {};
    wchar_t buffer[MAX_PATH] = {};
    // This call also frees a string the shell allocated for the name, so nothing is left to
    // release here.
    if (FAILED(Win32Calls().StrRetToBufW(&name, id, buffer, MAX_PATH)))
        return {};
    return NSTextPackage::FromWide(buffer);
}

bool IsShortcutFileItem(IShellFolder* folder, LPCITEMIDLIST id)
{
    static const NSTextPackage::TUTF16String kShortcutExtension = NSTextPackage::ASCIIToUTF16(".lnk", 0);
    const NSTextPackage::TUTF16String name = GetDisplayNameOf(kShellNameForParsingInFolder, folder, id);
    // Only the last dot counts: "a.lnk.txt" is no shortcut. A name the shell would not give is
    // empty, has no dot and answers false.
    const auto dot = name.rfind(u'.');
    if (dot == NSTextPackage::TUTF16String::npos)
        return false;
    return NSTextPackage::EqualIgnoringCase(name.substr(dot), kShortcutExtension);
}
} // namespace NSFerrant
