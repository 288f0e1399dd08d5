#include "filelib/RobustFileSpec.h"

#include "base/ExceptionClasses.h"
#include "base/FileLibStatus.h"
#include "base/Throw.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileURLs.h"

namespace NSFileLibSupport
{
CRobustFileSpec::CRobustFileSpec(NSFileLib::IDirSpec* folder, const TUTF16String& name)
    : fDir(CloneDirSpec(folder)), fName(name)
{
}

CRobustFileSpec::CRobustFileSpec(const std::string& url) : fURL(url)
{
}

CRobustFileSpec::TLocation CRobustFileSpec::Locate() const
{
    if (fDir)
        return {fDir, fName, NSFileLib::kFileLibOK};
    // A URL the library does not read names no file: one of another scheme or none, or holding a
    // zero byte, before which the library would read the name of another file.
    if (!IsFileURL(fURL))
        return {nullptr, {}, NSFileLib::kFileLibNotFound};
    u16 name[NSFileLib::kFileLibNameBufferUnits] = {};
    u32 status = NSFileLib::kFileLibNotSet;
    TDirSpecPtr folder(GetFileLib()->InterpretURL(fURL.c_str(), name, &status));
    return {std::move(folder), TUTF16String(name), status};
}

CRobustFileSpec::TLocation CRobustFileSpec::LocateOrThrow() const
{
    TLocation location = Locate();
    ThrowIfFileLibError(location.fStatus);
    return location;
}

bool CRobustFileSpec::Exists() const
{
    const TLocation location = Locate();
    if (location.fStatus == NSFileLib::kFileLibNotFound)
        return false;
    ThrowIfFileLibError(location.fStatus);
    // A folder's URL names no file.
    if (location.fName.empty())
        return false;
    u32 exists = 0;
    const u32 status = GetFileLib()->DoesChildFileExist(location.fDir.get(), location.fName.c_str(), &exists);
    // A name the library makes no path of (a trailing space or dot, a device, a stream, a path
    // too long) names no file it could open.
    if (status == NSFileLib::kFileLibUnsupported)
        return false;
    ThrowIfFileLibError(status);
    return exists != 0;
}

TFileSpecPtr CRobustFileSpec::GetFileSpec() const
{
    const TLocation location = LocateOrThrow();
    if (location.fName.empty())
        ThrowIfFileLibError(NSFileLib::kFileLibNotFound);
    return GetChildFile(location.fDir.get(), location.fName);
}

TDirSpecPtr CRobustFileSpec::GetDirSpec() const
{
    return LocateOrThrow().fDir;
}

TUTF16String CRobustFileSpec::GetFileName() const
{
    const TLocation location = Locate();
    if (location.fStatus == NSFileLib::kFileLibNotFound)
        NSQuorral::Throw<NSQuorral::XNotFound>("File not found.");
    ThrowIfFileLibError(location.fStatus);
    return location.fName;
}
} // namespace NSFileLibSupport
