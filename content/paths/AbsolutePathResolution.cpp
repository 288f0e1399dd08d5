// Turning an absolute path back into an item: kept apart from the path's stored forms, which know
// nothing of items or volumes.
#include "content/references/AbsolutePath.h"

#include "base/Quorral.h"
#include "content/paths/AbsolutePathGate.h"
#include "content/paths/ItemSearch.h"
#include "content/paths/VolumeFinder.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileURLs.h"
#include "filelib/RobustFileSpec.h"

namespace
{
// Lets everything through.
class COpenGate final : public IAbsolutePathGate
{
public:
    bool MayOpenWinPath(const NSTextPackage::TUTF16String&) const override { return true; }
    bool MayWalk(u32, const THashedString&, const TPathComponents&) const override { return true; }
};

bool IsWin32URLMode(u32 mode)
{
    return mode == kNativeURLWin32Directory || mode == kNativeURLWin32File;
}

CItemPtr ResolveWin32URL(const CAbsolutePath& path, const IAbsolutePathGate& gate)
{
    // A URL the library does not read names no file: one of another scheme, or one holding a
    // zero character, which the library would read only up to the zero, another path than the one
    // the gate judges.
    if (!IsWin32URLMode(path.fNativeURLMode) || !NSFileLibSupport::IsFileURL(path.fNativeURL))
        return {};
    try
    {
        NSTextPackage::TUTF16String winPath;
        try
        {
            winPath = NSFileLibSupport::WinPathOfFileURL(path.fNativeURL);
        }
        catch (const NSQuorral::XFormatViolation&)
        {
            return {}; // the file library refuses it as well
        }
        if (!gate.MayOpenWinPath(winPath))
            return {};
        u16 fileName[NSFileLib::kFileLibNameBufferUnits] = {};
        u32 status = NSFileLib::kFileLibNotSet;
        const NSFileLibSupport::TDirSpecPtr folder(
            NSFileLibSupport::GetFileLib()->InterpretURL(path.fNativeURL.c_str(), fileName, &status));
        if (status != NSFileLib::kFileLibOK || !folder)
            return {};
        const NSTextPackage::TUTF16String name(fileName);
        if (path.fNativeURLMode == kNativeURLWin32Directory)
            return name.empty() ? GetItemForFolder(folder) : CItemPtr();
        // A name the library makes no path of (a device's, the console's) names no file.
        if (name.empty() || !NSFileLibSupport::CRobustFileSpec(folder.get(), name).Exists())
            return {};
        return GetItemForFile(NSFileLibSupport::GetChildFile(folder.get(), name));
    }
    catch (const NSQuorral::XNotFound&)
    {
        return {};
    }
}
} // namespace

CItemPtr CAbsolutePath::Resolve() const
{
    return ResolveAbsolutePath(*this, COpenGate());
}

CItemPtr ResolveAbsolutePath(const CAbsolutePath& path, const IAbsolutePathGate& gate)
{
    if (path.fValid == 0)
        return {};
    try
    {
        CItemPtr start = GetItemDatabase().GetShellRootItem();
        const bool onNamedVolume = !path.fVolumeName.GetText().empty();
        const bool mayWalk = gate.MayWalk(path.fVolumeType, path.fVolumeName, path.fComponents);
        CItemPtr result;
        if (!onNamedVolume)
        {
            result = ResolveWin32URL(path, gate);
        }
        else
        {
            // A volume that is not mounted is not looked for elsewhere: its URL would name
            // whatever now sits under the old drive letter.
            if (!mayWalk)
                return {};
            CVolumeFinder finder(path.fVolumeType, path.fVolumeName);
            if (!finder.Scan())
                return {};
            const NSFileLibSupport::TVolumeSpecPtr volume = finder.GetFoundVolume();
            start = GetItemForFolder(NSFileLibSupport::GetVolumeRootDirectory(volume.get()));
        }
        if (result.IsEmpty() && mayWalk)
            result = FindItemByComponents(start, path.fComponents);
        if (result.IsEmpty())
        {
            if (path.fMatchWithoutExtension != 0)
                result = mayWalk ? FindItemByComponentsIgnoringExtension(start, path.fComponents) : CItemPtr();
            else if (onNamedVolume)
                result = ResolveWin32URL(path, gate);
        }
        return result;
    }
    catch (...)
    {
        // A file-library error, a vanished volume or an unreadable folder: not found.
        return {};
    }
}

CItemPtr CAbsolutePath::ResolveNativeURL() const
{
    return ResolveWin32URL(*this, COpenGate());
}
