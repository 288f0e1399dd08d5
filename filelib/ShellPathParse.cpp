#include "filelib/ShellPathParse.h"

#include "base/ComRef.h"
#include "base/TextCompare.h"
#include "base/TextConversions.h"
#include "filelib/ShellErrors.h"
#include "filelib/ShellIDLists.h"
#include "filelib/WinPaths.h"

namespace NSFerrant
{
namespace
{
using NSTextPackage::TUTF16String;

constexpr u16 kBackslash = u'\\';
constexpr auto npos = TUTF16String::npos;

// The failures by which the shell says that a path, or a name in a folder, leads to nothing.
void ThrowIfFailed(HRESULT result)
{
    if (result == E_FAIL || (FAILED(result) && (u32(result) & 0xFFFF) == ERROR_FILE_NOT_FOUND))
        ThrowShellItemFailure<NSQuorral::XNotFound>();
    ThrowIfFailedHRESULT(result);
}

// A path parsed by the desktop, or a name by the folder that holds it: the list relative to folder.
CShellIDList Parse(IShellFolder* folder, IMalloc* allocator, const TUTF16String& text)
{
    TUTF16String writable = text; // the shell takes a writable text
    LPITEMIDLIST parsed = nullptr;
    const HRESULT result = folder->ParseDisplayName(
        nullptr, nullptr, const_cast<wchar_t*>(NSTextPackage::AsWide(writable)), nullptr, &parsed, nullptr);
    // Whatever a failed parse left in the list is not ours to free.
    ThrowIfFailed(result);
    CShellIDList list(allocator);
    list.Adopt(allocator, parsed);
    return list;
}

// The folder object of the list relative to folder.
CComRef<IShellFolder> Bind(IShellFolder* folder, LPCITEMIDLIST list)
{
    CComRef<IShellFolder> bound;
    const HRESULT result = folder->BindToObject(list, nullptr, IID_IShellFolder, bound.ReceiveVoid());
    if (result == REGDB_E_CLASSNOTREG)
        ThrowShellItemFailure<NSQuorral::XNotFound>();
    ThrowIfFailed(result);
    return bound;
}

// The folder's child folder of that name, hidden or not, as a parse would find it: the one of that
// very name, else the first the file system takes for it (letter case aside).
CShellIDList FindChildFolder(IShellFolder* folder, IMalloc* allocator, const TUTF16String& name)
{
    CComRef<IEnumIDList> children;
    ThrowIfFailed(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, children.Receive()));
    CShellIDList found(allocator);
    while (children)
    {
        CShellIDList child(allocator);
        if (children->Next(1, child.Receive(), nullptr) != S_OK)
            break;
        const TUTF16String childName = GetDisplayNameOf(kShellNameForParsingInFolder, folder, child.Get());
        if (childName == name)
            return child;
        if (!found.Get() && NSTextPackage::EqualIgnoringCase(childName, name))
            found = std::move(child);
    }
    if (!found.Get())
        ThrowShellItemFailure<NSQuorral::XNotFound>();
    return found;
}
} // namespace

CShellIDList ParseShellPath(IShellFolder* desktop, IMalloc* allocator, const TUTF16String& path)
{
    const TUTF16String deviceNamed = WinFolderNamedAsDevice(path);
    if (deviceNamed.empty())
        return Parse(desktop, allocator, path);
    auto start = deviceNamed.rfind(kBackslash) + 1;
    CShellIDList list = Parse(desktop, allocator, path.substr(0, start));
    CComRef<IShellFolder> folder = Bind(desktop, list.Get());
    while (start < path.size())
    {
        const auto end = path.find(kBackslash, start);
        const TUTF16String name = path.substr(start, end == npos ? npos : end - start);
        // A folder's name that is a device's names the device when it ends a path, also the one
        // parsed inside the folder that holds it: such a folder is looked for in the listing.
        const CShellIDList child = end != npos && WinIsReservedFileName(name)
                                       ? FindChildFolder(folder.Get(), allocator, name)
                                       : Parse(folder.Get(), allocator, name);
        CShellIDList joined(allocator);
        *joined.Receive() = CombineItemIDLists(list.Get(), child.Get(), allocator);
        list = std::move(joined);
        if (end == npos || end + 1 == path.size())
            break;
        folder = Bind(folder.Get(), child.Get());
        start = end + 1;
    }
    return list;
}
} // namespace NSFerrant
