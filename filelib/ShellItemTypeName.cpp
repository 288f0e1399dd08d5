// The shell's answers about an item: its file information and its type name.
#include "base/Win32Calls.h"
#include "filelib/FileTypeNames.h"
#include "filelib/ShellErrors.h"
#include "filelib/ShellItem.h"

using NSTextPackage::TUTF16String;

namespace NSFerrant
{
// The id list travels in the path parameter; SHGFI_PIDL, added to whatever flags the caller
// passes, makes the shell read it as a list and not as text. A zero answer raises, so a caller
// never reads an unfilled structure.
SHFILEINFOW GetShellFileInfo(LPCITEMIDLIST list, UINT flags)
{
    SHFILEINFOW info = {};
    if (!Win32Calls().SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof(info),
                                     flags | SHGFI_PIDL))
        ThrowShellFailure(std::exception(), NSQuorral::TFixedName());
    return info;
}

// The first call works the name out by the item's kind and keeps it in the made-on-use state;
// later calls return that same text while its valid flag is set.
const TUTF16String& CShellItem::GetTypeName()
{
    SMadeOnUse& made = MadeOnUse();
    TUTF16String& typeName = made.fTypeName;
    if (made.fTypeNameValid)
        return typeName;
    try
    {
        switch (fKind)
        {
        case kShellItemDesktop:
        case kShellItemVirtualFolder:
        case kShellItemVirtualItem:
            // The copied list is a temporary that lives until the end of this statement, so it
            // outlasts the shell call that reads it.
            typeName =
                NSTextPackage::FromWide(GetShellFileInfo(CopyIDList().Get(), SHGFI_TYPENAME).szTypeName);
            break;
        case kShellItemVolumeRoot:
            typeName = NSFileLibSupport::GetVolumeTypeName(GetVolumeSpec().get());
            break;
        case kShellItemFolder:
            typeName = NSFileLibSupport::GetDirTypeName(GetDirSpec().get());
            break;
        case kShellItemFile:
            typeName = NSFileLibSupport::GetFileTypeName(GetFileSpec().get());
            break;
        default:
            typeName.clear();
            break;
        }
    }
    catch (...)
    {
        typeName.clear();
        if (fKind == kShellItemVirtualItem)
        {
            // Such an item may still have a path whose extension tells what it is.
            try
            {
                TUTF16String path;
                GetPath(path);
                const auto dot = path.rfind(u'.');
                const auto backslash = path.rfind(u'\\');
                // A dot counts only after the last backslash: "C:\a.b\readme" has its dot at 4 and
                // backslash at 6 and stays empty, while "C:\a\x.txt" gives ".txt".
                if (dot != TUTF16String::npos && (backslash == TUTF16String::npos || dot > backslash))
                    typeName = path.substr(dot);
            }
            catch (...)
            {
                typeName.clear();
            }
        }
    }
    // Set after a failure too, so an empty name is kept and not asked for again.
    made.fTypeNameValid = 1;
    return typeName;
}
} // namespace NSFerrant
