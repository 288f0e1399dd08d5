#pragma once
// What resolving an absolute path may look at, decided from the path's own text before anything
// is opened: a path from a foreign document may name any volume, folder or server, and a caller
// that can only use targets in a few places keeps the resolution from touching any other.
#include "base/HashedString.h"
#include "content/references/PathComponents.h"
#include "content/vfs/VirtualFileItem.h"

class CAbsolutePath;

class IAbsolutePathGate
{
public:
    // The Windows path a Win32 native URL names (a folder when it ends in "\").
    virtual bool MayOpenWinPath(const NSTextPackage::TUTF16String& path) const = 0;
    // The names walked down from the root folder of the mounted volume of that kind and name, or
    // from the desktop item when the name is empty.
    virtual bool MayWalk(u32 volumeKind, const THashedString& volumeName, const TPathComponents& components) const = 0;

protected:
    ~IAbsolutePathGate() = default;
};

// CAbsolutePath::Resolve looking only where the gate lets it: a way of finding the target that the
// gate refuses finds nothing, and a named volume it refuses is not looked for among the mounted
// ones. Never throws.
CItemPtr ResolveAbsolutePath(const CAbsolutePath& path, const IAbsolutePathGate& gate);
