#include "content/vfs/ShellFileChildren.h"

#include "base/LossyTextConversions.h"
#include "base/TextCase.h"
#include "base/TextCompare.h"
#include "filelib/ShellItem.h"

#include <utility>

namespace NSVirtualFS
{
namespace
{
constexpr std::size_t kInitialSlots = 16;

template <class TBytes> u32 HashBytes(const TBytes& bytes)
{
    u32 h = 0;
    for (const auto byte : bytes)
    {
        h = (h + static_cast<u32>(static_cast<i32>(static_cast<signed char>(byte)))) * 1025u;
        h ^= h >> 6;
    }
    h *= 9u;
    h ^= h >> 11;
    h *= 32769u;
    return h;
}
} // namespace

std::size_t SChildNameHash::operator()(const TUTF16String& key) const
{
    // The hash of the key's UTF-8 form, whose bytes are the key's own units when it is ASCII: a
    // folder's listing hashes the key of every child, without converting most of them. A name may
    // hold a surrogate that is half of no pair (Windows allows it): it hashes as U+FFFD.
    if (NSTextPackage::IsASCII(key))
        return HashBytes(key);
    return HashBytes(NSTextPackage::UTF16ToUTF8Replacing(key));
}

TUTF16String MakeChildKey(const TUTF16String& name)
{
    return NSTextPackage::ToUpper(name);
}

CShellFileChildren::CShellFileChildren() : fSlots(kInitialSlots) {}

const CShellFileChildren::SSlot& CShellFileChildren::FindSlot(const TUTF16String& key, u32 hash) const
{
    const std::size_t mask = fSlots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const SSlot& slot = fSlots[at];
        if (slot.fPlace == 0 || (slot.fHash == hash && MakeChildKey(fInOrder[slot.fPlace - 1].fName) == key))
            return slot;
    }
}

CShellFileChildren::SSlot& CShellFileChildren::FindSlot(const TUTF16String& key, u32 hash)
{
    return const_cast<SSlot&>(std::as_const(*this).FindSlot(key, hash));
}

void CShellFileChildren::GrowIfHalfFull()
{
    if (fInOrder.size() * 2 < fSlots.size())
        return;
    std::vector<SSlot> grown(fSlots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const SSlot& slot : fSlots)
    {
        if (slot.fPlace == 0)
            continue;
        std::size_t at = slot.fHash & mask;
        while (grown[at].fPlace != 0)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    fSlots.swap(grown);
}

void CShellFileChildren::Add(const TUTF16String& name, const std::shared_ptr<NSFerrant::CShellItem>& shellItem)
{
    const TUTF16String key = MakeChildKey(name);
    const u32 hash = u32(SChildNameHash()(key));
    const SSlot& known = FindSlot(key, hash);
    if (known.fPlace != 0 && *fInOrder[known.fPlace - 1].fShellItem == *shellItem)
        return;
    GrowIfHalfFull();
    const u64 index = fInOrder.size();
    fInOrder.push_back({index, name, shellItem});
    try
    {
        // A later object of the name takes its place in the lookup.
        FindSlot(key, hash) = {hash, u32(index + 1)};
    }
    catch (...)
    {
        fInOrder.pop_back();
        throw;
    }
}

const SShellChildEntry* CShellFileChildren::Find(const TUTF16String& name) const
{
    const TUTF16String key = MakeChildKey(name);
    const SSlot& slot = FindSlot(key, u32(SChildNameHash()(key)));
    return slot.fPlace == 0 ? nullptr : &fInOrder[slot.fPlace - 1];
}

void CShellFileChildren::Clear()
{
    fSlots.assign(kInitialSlots, SSlot{0, 0});
    fInOrder.clear();
}
} // namespace NSVirtualFS
