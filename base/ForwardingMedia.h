#pragma once
// A media that passes every call on to another, for one that watches or changes some of the calls:
// it overrides those alone. Made over a media it may only read, it refuses writes.
#include "base/Media.h"

namespace NSFerrant
{
class CForwardingMedia : public CMedia
{
public:
    explicit CForwardingMedia(CMedia& inner) : fInner(inner), fWritableInner(&inner) {}
    explicit CForwardingMedia(const CMedia& inner) : fInner(inner) {}

    void Read(i64 offset, i64 size, void* destination) const override { fInner.Read(offset, size, destination); }
    // XIllegalCallSequence over a media that may only be read.
    void Write(i64 offset, i64 size, const void* source) override;
    i64 GetSize() const override { return fInner.GetSize(); }

private:
    const CMedia& fInner;
    CMedia* fWritableInner = nullptr;
};
} // namespace NSFerrant
